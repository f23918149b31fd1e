/*
 * Tests the INI-style profile layer: parsing and lookup in a ProfileDocument, the
 * read_profile_string, read_profile_int and write_profile_string calls on real files,
 * whole-document saves, and quoted_if_needed. The parameterised lookup cases fix the text rules
 * (line ends, case, blanks, quotes, comments, first match wins) without touching disk. The file
 * tests cover missing, damaged, oversized and non-regular files, which must read as the caller's
 * default and refuse writes. The write and save cases compare whole files byte for byte, check
 * that no temporary file is left in the folder, and check that links, permissions and the file's
 * encoding survive.
 */
#include "core/profile.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyrig {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// One parse-and-look-up case; name becomes the test's suffix and a nullopt expected means the key
// must not be found.
struct LookupCase {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

class ProfileLookupTest : public ::testing::TestWithParam<LookupCase> {};

// Parses straight from a string, so these cases never touch the file system.
TEST_P(ProfileLookupTest, FindsTheValue) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(ProfileDocument::parse(c.text).value(c.section, c.key), c.expected);
}

// Two sections with CRLF ends, so a key can be looked up both in its own section and in the wrong
// one.
const std::string kSettings = "[Message Section]\r\n"
                              "Message_Field_5=Get Opcode\r\n"
                              "[Recent Files]\r\n"
                              "RecentFile1=Not Used\r\n";

// Section and key names match without regard to case, and CR, LF and CRLF all end a line, even
// mixed in one text. A UTF-8 byte order mark is skipped only at the very start. Blanks around
// names and values are trimmed, inner ones kept. The value is split at the first '='. One matching
// outer pair of quotes is removed after trimming, so the blanks inside it survive. The first
// matching key and the first matching section win, so a later [a] is never searched. A '[' line
// without ']' still opens a section. NulEndsTheValue needs the explicit length 12 because the
// literal holds a NUL.
INSTANTIATE_TEST_SUITE_P(
    Forms, ProfileLookupTest,
    ::testing::Values(
        LookupCase{"Plain", kSettings, "Message Section", "Message_Field_5", "Get Opcode"},
        LookupCase{"SectionCase", kSettings, "MESSAGE section", "Message_Field_5", "Get Opcode"},
        LookupCase{"KeyCase", kSettings, "Recent Files", "recentfile1", "Not Used"},
        LookupCase{"OtherSection", kSettings, "Recent Files", "Message_Field_5", std::nullopt},
        LookupCase{"MissingSection", kSettings, "Processor_Speed", "Speed", std::nullopt},
        LookupCase{"MissingKey", kSettings, "Recent Files", "RecentFile2", std::nullopt},
        LookupCase{"LfOnly", "[A]\nk=v\n", "A", "k", "v"},
        LookupCase{"NoFinalLineEnd", "[A]\nk=v", "A", "k", "v"},
        LookupCase{"CrOnly", "[A]\rx=1\rk=v\r[B]\rk=w\r", "A", "k", "v"},
        LookupCase{"CrOnlyLaterSection", "[A]\rx=1\r[B]\rk=w", "B", "k", "w"},
        LookupCase{"MixedLineEnds", "[A]\r\nx=1\ry=2\nk=3", "A", "k", "3"},
        LookupCase{"ByteOrderMark", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
        LookupCase{"ByteOrderMarkOnlyAtTheStart", "[A]\n\xEF\xBB\xBFk=v\n", "A", "k", std::nullopt},
        LookupCase{"Blanks", "  [ A ]  \n\t k \t=  v w \t\r\n", "A", "k", "v w"},
        LookupCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
        LookupCase{"EqualsInValue", "[A]\nk=a=b\n", "A", "k", "a=b"},
        LookupCase{"DoubleQuotes", "[A]\nk= \" v \" \n", "A", "k", " v "},
        LookupCase{"SingleQuotes", "[A]\nk='v'\n", "A", "k", "v"},
        LookupCase{"OnlyOnePairOfQuotes", "[A]\nk=\"\"v\"\"\n", "A", "k", "\"v\""},
        LookupCase{"MismatchedQuotes", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
        LookupCase{"LoneQuote", "[A]\nk=\"\n", "A", "k", "\""},
        LookupCase{"CommentIsNoKey", "[A]\n;k=v\n", "A", "k", std::nullopt},
        LookupCase{"IndentedComment", "[A]\n  ; k=v\nk=w\n", "A", "k", "w"},
        LookupCase{"LineWithoutEquals", "[A]\nk\n", "A", "k", std::nullopt},
        LookupCase{"KeyBeforeAnySection", "k=v\n[A]\n", "A", "k", std::nullopt},
        LookupCase{"FirstKeyWins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        LookupCase{"FirstSectionWins", "[A]\nx=1\n[B]\n[a]\nk=2\n", "A", "k", std::nullopt},
        LookupCase{"UnclosedHeaderEndsSection", "[A]\n[B\nk=v\n", "A", "k", std::nullopt},
        LookupCase{"UnclosedHeaderStartsSection", "[A]\n[B\nk=v\n", "B", "k", "v"},
        LookupCase{"EmptyKeyName", "[A]\n=v\n", "A", "", std::nullopt},
        LookupCase{"EmptyText", "", "A", "k", std::nullopt},
        LookupCase{"NulEndsTheValue", std::string("[A]\nk=ab\0cd\n", 12), "A", "k", "ab"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// m_folder is declared before m_dir and m_file, so it is built first; m_dir is a reference into it
// and m_file is derived from it. read uses "Not Used" as its default, and files_in_dir counts
// folder entries to catch temporary files left behind.
class ProfileFileTest : public ::testing::Test {
protected:
    void put(const std::string& text) const { write_file(m_file, text); }
    std::string contents() const { return read_file(m_file); }
    std::string read(const std::string& section, const std::string& key) const {
        return read_profile_string(m_file, section, key, "Not Used");
    }
    std::size_t files_in_dir() const { return m_folder.entries(); }

    testing::TempFolder m_folder;
    const fs::path& m_dir = m_folder.path();
    const fs::path m_file = m_folder.file("TALLYRIG.ini");
};

TEST_F(ProfileFileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(read("Recent Files", "RecentFile1"), "Not Used");
    EXPECT_EQ(read_profile_int(m_file, "Processor_Speed", "Speed", 7), 7);
    // An empty path is also treated as a missing file.
    EXPECT_EQ(read_profile_string("", "A", "k", "d"), "d");
}

// size acts like a C buffer that keeps room for a terminating NUL, so at most size-1 characters
// come back: 7 gives all six of "abcdef", 6 gives "abcde", and 1 or 0 give "". A default is cut
// the same way, so "Not Used" with 4 gives "Not".
TEST_F(ProfileFileTest, BufferSizeTruncatesValueAndDefault) {
    put("[A]\nk=abcdef\n");
    const std::pair<std::size_t, std::string> cases[] = {
        {256, "abcdef"}, {7, "abcdef"}, {6, "abcde"}, {4, "abc"}, {1, ""}, {0, ""},
    };
    for (const auto& [size, text] : cases) {
        EXPECT_EQ(read_profile_string(m_file, "A", "k", "", size), text) << size;
    }
    EXPECT_EQ(read_profile_string(m_file, "A", "missing", "Not Used", 4), "Not");
}

// Only trailing blanks and tabs go, so " x " becomes " x" and a default of only blanks becomes
// empty. The same holds when the file itself is missing.
TEST_F(ProfileFileTest, DefaultLosesItsTrailingBlanksAsAStoredValueDoes) {
    put("[A]\nk=stored  \n");
    EXPECT_EQ(read_profile_string(m_file, "A", "k", ""), "stored");
    EXPECT_EQ(read_profile_string(m_file, "A", "missing", "Not Used  \t"), "Not Used");
    EXPECT_EQ(read_profile_string(m_file, "A", "missing", " x "), " x");
    EXPECT_EQ(read_profile_string(m_file, "A", "missing", "   "), "");
    EXPECT_EQ(read_profile_string(m_dir / "none.ini", "A", "k", "d "), "d");
}

// Reads a leading decimal number after an optional sign and stops at the first other character, so
// "12abc" gives 12, "1.5" gives 1 and "0x10" gives 0. Text with no digits gives 0, not the
// default. Quotes are stripped first ("'15'" gives 15), and out-of-range numbers clamp to the
// int32 limits.
TEST_F(ProfileFileTest, ReadIntForms) {
    const std::pair<std::string, int32_t> cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"  42  ", 42},
        {"12abc", 12},
        {"1.5", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"0x10", 0},
        {"'15'", 15},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"99999999999999999999", INT32_MAX},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& [value, number] : cases) {
        // The section and key are written in one case and read in another, which also checks that
        // name matching ignores case for integers.
        put("[Processor_Speed]\r\nSpeed=" + value + "\r\n");
        EXPECT_EQ(read_profile_int(m_file, "processor_speed", "SPEED", -1), number) << value;
    }
    // Only a missing key yields the default; an unparsable value yields 0.
    EXPECT_EQ(read_profile_int(m_file, "Processor_Speed", "Other", -1), -1);
}

// Each case must give the default for both the string and the integer read, whatever the bytes.
TEST_F(ProfileFileTest, DamagedFilesReadAsDefaults) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        // 151 is odd, so i*151+7 runs through all 256 residues mod 256, and the 4096 bytes hold
        // each value 16 times.
        garbage += static_cast<char>((i * 151 + 7) % 256);
    }
    const std::string huge_line(1 << 20, 'x');
    const std::pair<const char*, std::string> cases[] = {
        {"binary", garbage},
        {"nul bytes", std::string(1000, '\0')},
        {"no sections", "k=v\r\nRecentFile1=x\r\n"},
        {"huge line", huge_line},
        {"huge section name", "[" + huge_line + "\n"},
        {"huge key line in section", "[Recent Files]\n" + huge_line + "=1\n"},
        {"only line ends", std::string(100000, '\n')},
        {"larger than any profile", "[Recent Files]\nRecentFile1=x\n" + std::string(5 << 20, ';')},
    };
    for (const auto& [name, text] : cases) {
        put(text);
        EXPECT_EQ(read("Recent Files", "RecentFile1"), "Not Used") << name;
        EXPECT_EQ(read_profile_int(m_file, "Recent Files", "RecentFile1", 3), 3) << name;
    }
}

// A 1 MiB line must not stop the keys before it, after it, or in the next section from being
// found.
TEST_F(ProfileFileTest, KeysAroundAHugeLineStillRead) {
    put("[A]\nbefore=1\n" + std::string(1 << 20, 'y') + "\nafter=2\n[B]\nk=3\n");
    EXPECT_EQ(read("A", "before"), "1");
    EXPECT_EQ(read("A", "after"), "2");
    EXPECT_EQ(read("B", "k"), "3");
}

// A directory or a FIFO stands where the file should be. Reads fall back to the default and writes
// fail. Opening a FIFO for reading normally blocks until a writer appears, so the read must not
// open it that way.
TEST_F(ProfileFileTest, NonRegularFilesReadAsDefaults) {
    fs::create_directory(m_file);
    EXPECT_EQ(read("A", "k"), "Not Used");
    EXPECT_FALSE(write_profile_string(m_file, "A", "k", "v"));
    fs::remove(m_file);

    ASSERT_EQ(::mkfifo(m_file.c_str(), 0600), 0);
    EXPECT_EQ(read("A", "k"), "Not Used"); // and does not wait for a writer
    EXPECT_FALSE(write_profile_string(m_file, "A", "k", "v"));
}

// root ignores permission bits, so the check means nothing there.
TEST_F(ProfileFileTest, UnreadableFileIsNeitherReadNorReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    put("[A]\nk=v\n");
    // Write-only: a write that could not read the old text must refuse rather than replace the
    // file with only the new key.
    fs::permissions(m_file, fs::perms::owner_write);
    EXPECT_EQ(read("A", "k"), "Not Used");
    EXPECT_FALSE(write_profile_string(m_file, "A", "j", "w"));
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(contents(), "[A]\nk=v\n");
}

// A new file gets CRLF line ends, but a missing parent folder is neither created nor written into.
TEST_F(ProfileFileTest, WriteCreatesTheFileButNotTheFolder) {
    ASSERT_TRUE(write_profile_string(m_file, "Recent Files", "RecentFile1", "C:/P/ONE.PRJ"));
    EXPECT_EQ(contents(), "[Recent Files]\r\nRecentFile1=C:/P/ONE.PRJ\r\n");
    EXPECT_EQ(read("recent files", "RECENTFILE1"), "C:/P/ONE.PRJ");

    const fs::path nested = m_dir / "missing" / "TALLYRIG.ini";
    EXPECT_FALSE(write_profile_string(nested, "A", "k", "v"));
    EXPECT_FALSE(fs::exists(nested.parent_path()));
}

// One edit case: the file before, the section, key and value written, and the exact bytes expected
// afterwards.
struct WriteCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class ProfileWriteTest : public ProfileFileTest, public ::testing::WithParamInterface<WriteCase> {};

// Besides the exact bytes, the folder must hold only the profile afterwards.
TEST_P(ProfileWriteTest, ChangesOnlyWhatItMust) {
    const WriteCase& c = GetParam();
    put(c.before);
    ASSERT_TRUE(write_profile_string(m_file, c.section, c.key, c.value));
    EXPECT_EQ(contents(), c.after);
    EXPECT_EQ(files_in_dir(), 1u) << "no temporary file left behind";
}

// An existing key's line is rewritten as name=value with CRLF, keeping the stored spelling (K
// writes over "k = old" as "k=new"). Every other line keeps its own bytes. A new key goes after
// the section's last non-blank line, before trailing blank lines. An unended last line first gets
// CRLF, and a new section is appended at the end. A commented key and a second copy of a section
// are left alone. The GarbageLinesKept lengths, 9 and 14, count the embedded NUL.
INSTANTIATE_TEST_SUITE_P(
    Edits, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"InPlaceKeepsOtherLinesByteForByte",
                  "; settings\n[A]\n  x = 1 \t\nk = old\r\n;k=comment\n\n[B]\nk=b", "a", "K", "new",
                  "; settings\n[A]\n  x = 1 \t\nk=new\r\n;k=comment\n\n[B]\nk=b"},
        WriteCase{"NewKeyBeforeTrailingBlankLines", "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n", "A",
                  "k", "v", "[A]\r\nx=1\r\nk=v\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        WriteCase{"NewKeyInLastSectionWithoutLineEnd", "[A]\nx=1", "A", "k", "v",
                  "[A]\nx=1\r\nk=v\r\n"},
        WriteCase{"NewKeyInEmptySection", "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\r\n[B]\n"},
        WriteCase{"NewSectionAppended", "[A]\r\nx=1\r\n", "B", "k", "v",
                  "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        WriteCase{"NewSectionAfterBlankLine", "[A]\nx=1\n\n", "B", "k", "v",
                  "[A]\nx=1\n\n[B]\r\nk=v\r\n"},
        WriteCase{"NewSectionAfterUnendedLine", "[A]\nx=1", "B", "k", "v",
                  "[A]\nx=1\r\n[B]\r\nk=v\r\n"},
        WriteCase{"CrOnlyInPlace", "[A]\rk=1\r[B]\rk=2\r", "A", "k", "3", "[A]\rk=3\r\n[B]\rk=2\r"},
        WriteCase{"CrOnlyNewKey", "[A]\rx=1\r[B]\r", "A", "k", "v", "[A]\rx=1\rk=v\r\n[B]\r"},
        WriteCase{"CrOnlyNewSection", "[A]\rx=1", "B", "k", "v", "[A]\rx=1\r\n[B]\r\nk=v\r\n"},
        WriteCase{"ByteOrderMarkInPlace", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "2",
                  "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        WriteCase{"ByteOrderMarkNewSection", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "B", "j", "2",
                  "\xEF\xBB\xBF[A]\r\nk=1\r\n[B]\r\nj=2\r\n"},
        WriteCase{"EmptyFile", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
        WriteCase{"OnlyFirstOfTwoSectionsChanges", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "3",
                  "[A]\nk=3\r\n[A]\nk=2\n"},
        WriteCase{"CommentedKeyIsNotReplaced", "[A]\n;k=1\n", "A", "k", "2", "[A]\n;k=1\nk=2\r\n"},
        WriteCase{"NamesAreTrimmed", "[A]\nk=1\n", " A ", " k ", "2", "[A]\nk=2\r\n"},
        WriteCase{"EmptyValue", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\r\n"},
        WriteCase{"GarbageLinesKept", std::string("\x01\x02\0\xff\n[A]\n", 9), "A", "k", "v",
                  std::string("\x01\x02\0\xff\n[A]\nk=v\r\n", 14)}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// Each refused write would need a line break, or a name that would read back as something else
// ('=' in a key, ']' in a section, a leading ';' or '['), or an empty or blank name. The file must
// be unchanged after all of them.
TEST_F(ProfileFileTest, WritesThatWouldBreakTheFileAreRefused) {
    put("[A]\nk=1\n");
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"A", "k", "1\r\n[B]"}, {"A", "k", "a\nb"}, {"A", "k=x", "1"}, {"A]", "k", "1"},
        {"", "k", "1"},         {"A", "", "1"},     {"A", " ", "1"},   {"A", ";k", "1"},
        {"A", "[k", "1"},       {"A\nB", "k", "1"},
    };
    for (const auto& [section, key, value] : cases) {
        EXPECT_FALSE(write_profile_string(m_file, section, key, value)) << section << key;
    }
    EXPECT_EQ(contents(), "[A]\nk=1\n");
}

// The name is matched without regard to case: TALLYRIG.INI reads and rewrites the existing
// TALLYRIG.ini instead of creating a second file, while other.ini is still a different, missing
// file.
TEST_F(ProfileFileTest, FileNameCaseDoesNotMatter) {
    put("[Processor_Speed]\r\nSpeed=1000\r\n");
    const fs::path upper = m_dir / "TALLYRIG.INI";
    EXPECT_EQ(read_profile_int(upper, "Processor_Speed", "Speed", 0), 1000);
    ASSERT_TRUE(write_profile_string(upper, "Recent Files", "RecentFile1", "Not Used"));
    EXPECT_EQ(files_in_dir(), 1u);
    EXPECT_EQ(read("Recent Files", "RecentFile1"), "Not Used");
    EXPECT_EQ(read_profile_int(m_dir / "other.ini", "Processor_Speed", "Speed", 5), 5);
}

// The write goes through the link to its target, the link stays a link, and the target keeps its
// group-read bit.
TEST_F(ProfileFileTest, WriteKeepsPermissionsAndFollowsLinks) {
    put("[A]\nk=1\n");
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = m_dir / "link.ini";
    fs::create_symlink(m_file, link);
    ASSERT_TRUE(write_profile_string(link, "A", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(), "[A]\nk=2\r\n");
    EXPECT_EQ(fs::status(m_file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A folder that takes no new file has its files written in place, where a write that fails
// after the text went in puts the old text back.
TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into every folder";
    }
    put("[A]\nk=1\n");
    // A read-only folder blocks any temporary file, forcing the in-place path. The injected
    // failure at the sync step must then bring the old text back and leave no extra entry.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(write_profile_string(m_file, "A", "k", "2",
                                      testing::calls_failing_at(testing::FailingStep::Sync)));
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_EQ(contents(), "[A]\nk=1\n");
    EXPECT_EQ(files_in_dir(), 1u);
}

// save writes the document's text as-is, so parsed lines keep their LF; only the line set_value
// changed gets CRLF. Saving to "tallyrig.INI" reaches the same file by case-blind name. Two
// entries remain: the file and the link.
TEST_F(ProfileFileTest, SaveWritesTheWholeDocumentWithTheWritersCare) {
    put("[A]\nk=1\n");
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = m_dir / "link.ini";
    fs::create_symlink(m_file, link);
    auto document = ProfileDocument::parse("; saved\n[B]\nj=2\n");
    ASSERT_TRUE(document.save(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(), "; saved\n[B]\nj=2\n");
    document.set_value("B", "j", "3");
    ASSERT_TRUE(document.save(m_dir / "tallyrig.INI"));
    EXPECT_EQ(contents(), "; saved\n[B]\nj=3\r\n");
    EXPECT_EQ(fs::status(m_file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(files_in_dir(), 2u) << "no temporary file left behind";

    // A new file can be created, but a missing folder or an empty path fails.
    const fs::path created = m_dir / "new.ini";
    ASSERT_TRUE(document.save(created));
    EXPECT_EQ(ProfileDocument::load(created)->text(), document.text());
    EXPECT_FALSE(document.save(m_dir / "missing" / "new.ini"));
    EXPECT_FALSE(document.save(""));
}

// save refuses a directory, a FIFO (without blocking on it) and an existing file of more than 5
// MiB. Each is left as it was and no temporary file remains.
TEST_F(ProfileFileTest, SaveRefusesWhatItCannotRead) {
    const auto document = ProfileDocument::parse("[A]\nk=new\n");
    fs::create_directory(m_file);
    EXPECT_FALSE(document.save(m_file));
    EXPECT_TRUE(fs::is_directory(m_file));
    fs::remove(m_file);

    ASSERT_EQ(::mkfifo(m_file.c_str(), 0600), 0);
    EXPECT_FALSE(document.save(m_file)); // and does not wait for a writer
    EXPECT_EQ(fs::status(m_file).type(), fs::file_type::fifo);
    fs::remove(m_file);

    const std::string huge = "[A]\nk=old\n" + std::string(5 << 20, ';');
    put(huge);
    EXPECT_FALSE(document.save(m_file));
    EXPECT_EQ(contents(), huge);
    EXPECT_EQ(files_in_dir(), 1u);
}

// A value in quotes loses them when read; written through quoted_if_needed it reads back as
// itself.
// The bytes of a Latin-1 text as UTF-16, low byte first or high byte first.
std::string utf16(std::string_view latin1, bool big_endian) {
    std::string out;
    for (const char c : latin1) {
        // Every byte becomes a 16-bit unit whose high byte is zero, which is right only for
        // Latin-1 text: 0xE9 becomes E9 00 low byte first or 00 E9 high byte first.
        out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

struct EncodingCase {
    const char* name;
    std::string file;    // as written on the other desktop: [A] k=été
    std::string value;   // then written as key j
    std::string written; // the whole file after that write
};

// Lets gtest print only the case name instead of the raw bytes of the file fields.
void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// A file reads as the desktop that wrote it meant it, and a write keeps its encoding.
TEST_P(ProfileEncodingTest, ReadsTheFileAsWrittenAndWritesItBackInItsEncoding) {
    // Whatever the stored encoding, k must read as the UTF-8 bytes C3 A9 74 C3 A9. Values are
    // passed and returned in UTF-8, while the file keeps its own encoding.
    const EncodingCase& c = GetParam();
    testing::TempFolder folder;
    const fs::path file = folder.file("keys.ini");
    write_file(file, c.file);
    EXPECT_EQ(read_profile_string(file, "A", "k", "none"), "\xC3\xA9t\xC3\xA9");
    ASSERT_TRUE(write_profile_string(file, "A", "j", c.value));
    EXPECT_EQ(read_file(file), c.written);
    EXPECT_EQ(read_profile_string(file, "A", "j", "none"), c.value);
    EXPECT_EQ(read_profile_string(file, "A", "k", "none"), "\xC3\xA9t\xC3\xA9");
}

// The code-page form stores each accented letter as one byte, so a two-byte UTF-8 value written
// here becomes one byte in kLatin1After.
const std::string kLatin1 = "[A]\r\nk=\xE9t\xE9\r\n";
const std::string kLatin1After = kLatin1 + "j=\xFC\r\n";

// In CodePageHigh the two three-byte UTF-8 characters become the single bytes 0x80 and 0x97. In
// CodePageOutgrown the old k line is converted too, E9 becoming C3 A9. UTF-16 files stay UTF-16 in
// their byte order, with or without a mark.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ProfileEncodingTest,
    ::testing::Values(EncodingCase{"Utf8", "[A]\r\nk=\xC3\xA9t\xC3\xA9\r\n", "\xC3\xBC",
                                   "[A]\r\nk=\xC3\xA9t\xC3\xA9\r\nj=\xC3\xBC\r\n"},
                      EncodingCase{"CodePage", kLatin1, "\xC3\xBC", kLatin1After},
                      EncodingCase{"CodePageHigh", "[A]\r\nk=\xE9t\xE9\r\n",
                                   "\xE2\x82\xAC\xE2\x80\x94",
                                   "[A]\r\nk=\xE9t\xE9\r\nj=\x80\x97\r\n"},
                      // A character the code page lacks makes the file UTF-8 rather than lose it.
                      EncodingCase{"CodePageOutgrown", kLatin1, "\xE2\x86\x92",
                                   "[A]\r\nk=\xC3\xA9t\xC3\xA9\r\nj=\xE2\x86\x92\r\n"},
                      EncodingCase{"Utf16LittleEndian", "\xFF\xFE" + utf16(kLatin1, false),
                                   "\xC3\xBC", "\xFF\xFE" + utf16(kLatin1After, false)},
                      EncodingCase{"Utf16BigEndian", "\xFE\xFF" + utf16(kLatin1, true), "\xC3\xBC",
                                   "\xFE\xFF" + utf16(kLatin1After, true)},
                      EncodingCase{"Utf16WithoutMark", utf16(kLatin1, false), "\xC3\xBC",
                                   utf16(kLatin1After, false)}),
    [](const auto& info) { return std::string(info.param.name); });

// quoted_if_needed must let outer quotes and blanks inside quotes survive the trip through text
// and parse. " plain " still reads back as "plain", so blanks alone are not protected.
TEST(ProfileDocument, QuotedValuesReadBackAsWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"\"A\"", "\"A\""},     {"'x'", "'x'"},   {"\"\"\"", "\"\"\""}, {"\"\"", "\"\""},
        {" \"a\" ", " \"a\" "}, {"\"a'", "\"a'"}, {" plain ", "plain"}, {"\"", "\""},
    };
    for (const auto& [value, read] : cases) {
        auto document = ProfileDocument::parse("[A]\r\n");
        document.set_value("A", "k", quoted_if_needed(value));
        EXPECT_EQ(ProfileDocument::parse(document.text()).value("A", "k"), read) << value;
    }
}

TEST(ProfileDocument, TextRoundTripsAndSetValueReads) {
    // text() must give back the parsed input byte for byte, even a lone mark or stray CRs.
    for (const std::string other : {"\xEF\xBB\xBF[A]\rk=1\r\r\n\n\r", "\xEF\xBB\xBF", "\r\r"}) {
        EXPECT_EQ(ProfileDocument::parse(other).text(), other);
    }
    const std::string text = "x\r\n[A]\nk = 1 \n\n";
    auto document = ProfileDocument::parse(text);
    EXPECT_EQ(document.text(), text);
    // set_value matches names without regard to case, and a new key is readable at once through
    // value.
    document.set_value("a", "NEW", "2");
    EXPECT_EQ(document.value("A", "new"), "2");
    // A value with a line break is not stored, so the old value 1 stays.
    document.set_value("A", "k", "bad\nvalue");
    EXPECT_EQ(document.value("A", "k"), "1");
}

} // namespace
} // namespace tallyrig
