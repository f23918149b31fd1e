// The files an assembly leaves beside its source, through parse as the editor calls it.
#include "asmlib/assemble_file.h"
#include "asmlib/output_files.h"
#include "asmlib/parse.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"
#include "tests/support/utf16_bytes.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tallyrig::assembler {
namespace {

namespace fs = std::filesystem;
using tallyrig::testing::read_file;
using tallyrig::testing::TempFolder;
using tallyrig::testing::utf16;
using tallyrig::testing::write_file;

// Fields start at -1 so that one parse never writes cannot pass for a value it reports, such as
// the 0 of a success.
struct ParseResult {
    int32_t line_no = -1;
    int32_t error_code = -1;
    int32_t start_of_error = -1;
    int32_t end_of_line = -1;
    int32_t char_offset = -1;
};

// Loads the built library by its full path, as the editor does, once for all tests.
ParseFunction library_parse() {
    // A function-local static, so dlopen runs once, on the first call, and the library stays
    // loaded for every later test; RTLD_LOCAL keeps its symbols out of global lookup, so parse is
    // reached only through dlsym. If loading fails, handle stays null and every call returns
    // nullptr.
    static void* handle = ::dlopen(TALLYRIG_LIBASM_PATH, RTLD_NOW | RTLD_LOCAL);
    return handle == nullptr ? nullptr : reinterpret_cast<ParseFunction>(::dlsym(handle, "parse"));
}

ParseResult call_parse(const std::string& path) {
    const ParseFunction parse_function = library_parse();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function returning
    // a value; dlerror explains a failure, and the all -1 result returned next fails the caller's
    // checks too.
    EXPECT_NE(parse_function, nullptr) << ::dlerror();
    ParseResult r;
    if (parse_function == nullptr) {
        return r;
    }
    // The path reaches parse as a separate NUL-terminated char buffer, not the string's own
    // storage, so any write parse makes to it shows in the check after the call.
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    parse_function(buffer.data(), &r.line_no, &r.error_code, &r.start_of_error, &r.end_of_line,
                   &r.char_offset);
    // Building a string from the buffer stops at the first NUL, so a NUL written into it, or any
    // changed byte, fails this check.
    EXPECT_EQ(std::string(buffer.data()), path) << "the path buffer must come back unchanged";
    return r;
}

// What parse gives for a text whose third line is "        LDA 300", with ".END" after it.
void expect_value_too_big_on_line_3(const ParseResult& r, const std::string& broken) {
    EXPECT_EQ(r.error_code, 15);
    EXPECT_EQ(r.line_no, 3);
    EXPECT_EQ(r.char_offset, static_cast<int32_t>(broken.find("        LDA")));
    // start_of_error points at the operand 300, past the mnemonic.
    EXPECT_EQ(r.start_of_error, static_cast<int32_t>(broken.find("300")));
    // The line ends where the line end before .END begins, whichever it is.
    EXPECT_EQ(r.end_of_line, static_cast<int32_t>(broken.find("        .END") - 1));
}

// A 13-character comment line, the .ORG, five statements under three labels and the .END: eight
// lines that assemble to 9 bytes. Tests below splice it from offset 13 to swap its first line.
constexpr std::string_view kProgram = "# Count down\n"
                                      "        .ORG $4000\n"
                                      "start:  LDA 3\n"
                                      "loop:   DECA\n"
                                      "        JNZ [loop]\n"
                                      "        HALT\n"
                                      "data:   .BYTE 1, $FF\n"
                                      "        .END\n";

TEST(OutputFiles, TheThreeFilesOfASmallProgramAreExact) {
    TempFolder folder;
    const std::string source = folder.write("count.asm", kProgram);
    const ParseResult r = call_parse(source);
    EXPECT_EQ(r.error_code, 0);
    EXPECT_EQ(r.line_no, 0);

    // The list numbers each line in five digits, then gives its address and bytes; the symbol
    // table is sorted by name, not address; the 9 bytes are 2 for LDA 3, 1 for DECA, 3 for JNZ
    // [loop], 1 for HALT and 2 for the .BYTE.
    EXPECT_EQ(read_file(folder.path() / "count.lst"),
              "Tallyrig assembler list file\n"
              "Source: " +
                  source +
                  "\n"
                  "\n"
                  "Line   Addr   Bytes        Source\n"
                  "00001                      # Count down\n"
                  "00002  $4000                       .ORG $4000\n"
                  "00003  $4000  90 03        start:  LDA 3\n"
                  "00004  $4002  81           loop:   DECA\n"
                  "00005  $4003  D6 40 02             JNZ [loop]\n"
                  "00006  $4006  01                   HALT\n"
                  "00007  $4007  01 FF        data:   .BYTE 1, $FF\n"
                  "00008  $4009                       .END\n"
                  "\n"
                  "Symbol table\n"
                  "data      $4007\n"
                  "loop      $4002\n"
                  "start     $4000\n"
                  "\n"
                  "9 bytes from $4000\n");
    // END ADDRESS is $4008, the last of the 9 bytes from $4000, while the list places .END at
    // $4009; -- closes the data line.
    EXPECT_EQ(read_file(folder.path() / "count.ram"),
              "TALLYRIG RAM IMAGE\n"
              "WRITTEN BY THE TALLYRIG ASSEMBLER\n"
              "EACH LINE: ADDRESS AND UP TO 16 BYTES IN HEX\n"
              "BYTES: 9\n"
              "DATA LINES: 1\n"
              "LOAD ADDRESS: $4000\n"
              "END ADDRESS: $4008\n"
              "START OF DATA\n"
              "4000: 90 03 81 D6 40 02 01 01 FF --\n");
    // One record per source line: its number, a letter, its address or ----- and a three-character
    // field, the mnemonic cut short (DEC for DECA, HAL for HALT) or the first data byte, with each
    // further byte on a line of its own address.
    EXPECT_EQ(read_file(folder.path() / "count.rad"), "TALLYRIG ASSEMBLY DUMP\n"
                                                      "WRITTEN BY THE TALLYRIG ASSEMBLER\n"
                                                      "EACH RECORD: LINE LETTER ADDRESS FIELD\n"
                                                      "LINES: 8\n"
                                                      "BYTES: 9\n"
                                                      "START ADDR:$4000\n"
                                                      "LAST LINE: 00008\n"
                                                      "START OF RECORDS\n"
                                                      "00001 B ----- ---\n"
                                                      "00002 P $4000 ORG\n"
                                                      "00003 I $4000 LDA\n"
                                                      "00004 I $4002 DEC\n"
                                                      "00005 J $4003 JNZ\n"
                                                      "00006 I $4006 HAL\n"
                                                      "00007 D $4007 $01\n"
                                                      "$4008 $FF\n"
                                                      "00008 P $4009 END\n");
}

TEST(OutputFiles, ALongDataLineGoesOnInRowsAndLinesOfTheirOwnAddresses) {
    // Builds .BYTE 0,1,...,19: twenty bytes on one line, with commas and no spaces.
    std::string body = ".ORG $0100\n.BYTE 0";
    for (int i = 1; i < 20; ++i) {
        body += "," + std::to_string(i);
    }
    const std::string source = body + "\n.END\n";
    const Assembly assembly = assemble(source);
    ASSERT_TRUE(assembly.ok());
    const std::string list = list_file_text(source, "long.asm", assembly);
    // The line's first row carries its number, address, the first four bytes and its source text.
    EXPECT_NE(list.find("\n00002  $0100  00 01 02 03  .BYTE 0,1,2,"), std::string::npos) << list;
    // The other 16 bytes go on in rows of four under a blank number column, each address four
    // higher, and the .END line follows at $0114, just past the 20 bytes.
    EXPECT_NE(list.find("\n       $0104  04 05 06 07\n"
                        "       $0108  08 09 0A 0B\n"
                        "       $010C  0C 0D 0E 0F\n"
                        "       $0110  10 11 12 13\n"
                        "00003  $0114"),
              std::string::npos)
        << list;

    const std::string text = ram_image_text(assembly);
    // END ADDRESS is $0100 + 20 - 1 = $0113.
    EXPECT_NE(text.find("\nLOAD ADDRESS: $0100\nEND ADDRESS: $0113\n"), std::string::npos);
    // The image holds 16 bytes to a line, so twenty bytes take a full row at $0100 and four at
    // $0110.
    EXPECT_NE(text.find("\n0100: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                        "0110: 10 11 12 13 --\n"),
              std::string::npos);
    // The source line's commas reach neither the image nor the dump.
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_EQ(assembly_dump_text(assembly).find(','), std::string::npos);
}

// Lines after a last byte at $FFFF lie past memory: they are listed as lines that take no
// room, and every column stays where it is.
TEST(OutputFiles, LinesPastTheLastAddressKeepTheColumns) {
    const std::string source = "        .ORG $FFFE\n"
                               "        .BYTE 1, 2\n"
                               "last:\n"
                               "        .END\n";
    const Assembly assembly = assemble(source);
    ASSERT_TRUE(assembly.ok());
    const std::string list = list_file_text(source, "top.asm", assembly);
    // The .BYTE fills $FFFE and $FFFF; the lines after it would start at $10000, so their address
    // column is blank while their source text stays in the same column as the lines above.
    EXPECT_NE(list.find("00001  $FFFE                       .ORG $FFFE\n"
                        "00002  $FFFE  01 02                .BYTE 1, 2\n"
                        "00003                      last:\n"
                        "00004                              .END\n"),
              std::string::npos)
        << list;
    const std::string dump = assembly_dump_text(assembly);
    // In the dump such lines get ----- instead of an address, while the second data byte still
    // gets its own $FFFF line.
    EXPECT_NE(dump.find("START OF RECORDS\n"
                        "00001 P $FFFE ORG\n"
                        "00002 D $FFFE $01\n"
                        "$FFFF $02\n"
                        "00003 B ----- ---\n"
                        "00004 P ----- END\n"),
              std::string::npos)
        << dump;
}

TEST(OutputFiles, NamesFollowTheEditorsRules) {
    // The list file stays beside its source, whatever dots the folders' names hold.
    const std::pair<std::string, std::string> list_cases[] = {
        {"/w/prog.asm", "/w/prog.lst"},
        {"/my.dir/prog.asm", "/my.dir/prog.lst"},
        {"/home/u/.config/x/prog.asm", "/home/u/.config/x/prog.lst"},
        {"/w/prog.v2.asm", "/w/prog.lst"},
        {"/w/prog", "/w/prog.lst"},
        {"/v1.0/prog", "/v1.0/prog.lst"},
        {"/w/prog.", "/w/prog.lst"},
        {"prog.asm", "prog.lst"},
        {"prog", "prog.lst"},
        {"", ""},
    };
    // The list name drops everything from the first dot of the file name on and keeps the dots of
    // folders: prog.v2.asm gives prog.lst, a name with no dot or a trailing one gains .lst, and an
    // empty path gives an empty name.
    for (const auto& [source, list] : list_cases) {
        EXPECT_EQ(list_file_name(source), list) << source;
    }
    // The image and dump names keep folder dots too; the next test shows the image of prog.v2.asm
    // is prog.v2.ram, so these drop only the last extension.
    EXPECT_EQ(ram_file_name("/w/prog.asm"), "/w/prog.ram");
    EXPECT_EQ(ram_file_name("/my.dir/prog.asm"), "/my.dir/prog.ram");
    EXPECT_EQ(dump_file_name("/my.dir/prog"), "/my.dir/prog.rad");
}

TEST(OutputFiles, AFolderWithADotKeepsTheListBesideItsSource) {
    TempFolder folder;
    fs::create_directories(folder.path() / ".config" / "v1.2");
    const fs::path source = folder.path() / ".config" / "v1.2" / "prog.v2.asm";
    write_file(source, kProgram);
    // A file where the old rule would have put the list: it must be left alone.
    const std::string bystander = folder.write(".lst", "not a list\n");
    // Both outputs land in the dotted folder beside the source, each named by its own rule.
    ASSERT_EQ(call_parse(source.string()).error_code, 0);
    EXPECT_TRUE(fs::exists(source.parent_path() / "prog.lst"));
    EXPECT_TRUE(fs::exists(source.parent_path() / "prog.v2.ram"));
    EXPECT_EQ(read_file(bystander), "not a list\n");
}

TEST(OutputFiles, AFailedAssemblyLeavesNoImageAndTheListShowsTheError) {
    TempFolder folder;
    const std::string source = folder.write("prog.asm", kProgram);
    // A first, successful assembly leaves an image, so the failure below has one to remove.
    ASSERT_EQ(call_parse(source).error_code, 0);
    ASSERT_TRUE(fs::exists(folder.path() / "prog.ram"));

    const std::string broken = "        .ORG $4000\n        NOP\n        LDA 300\n        .END\n";
    folder.write("prog.asm", broken);
    expect_value_too_big_on_line_3(call_parse(source), broken);
    // The failure removes the image and dump of the earlier success.
    EXPECT_FALSE(fs::exists(folder.path() / "prog.ram"));
    EXPECT_FALSE(fs::exists(folder.path() / "prog.rad"));
    const std::string list = read_file(folder.path() / "prog.lst");
    // The failing line is listed with no address or bytes, then a blank line and the error with
    // its line number and message.
    EXPECT_NE(
        list.find("00003                              LDA 300\n\n***** ASSEMBLER ERROR on line "
                  "3: This value (300) is too big to fit into an 8-bit field\n"),
        std::string::npos)
        << list;
    // Nothing but the source and its list is left: no temporary files either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// An assembly that stopped early never learnt the labels after its error: lines naming them
// are listed without bytes, and the lines it could finish keep theirs.
TEST(OutputFiles, AFailedAssemblyListsNoBytesItDoesNotKnow) {
    TempFolder folder;
    const std::string source = folder.write("prog.asm", "        .ORG $4000\n"
                                                        "back:   NOP\n"
                                                        "        JMP [later]\n"
                                                        "        .BYTE 7, later, 9, 10, 11\n"
                                                        "        JMP [back]\n"
                                                        "        LDA ,,\n"
                                                        "later:  HALT\n"
                                                        "        .END\n");
    ASSERT_NE(call_parse(source).error_code, 0);
    const std::string list = read_file(folder.path() / "prog.lst");
    // NOP keeps its byte; the JMP and the .BYTE naming later keep their addresses, $4001 and
    // $4004, but show no bytes, not even the known 7, 9, 10 and 11; JMP [back] at $4009 keeps its
    // bytes, back being declared before the error.
    EXPECT_NE(list.find("00002  $4000  00           back:   NOP\n"
                        "00003  $4001                       JMP [later]\n"
                        "00004  $4004                       .BYTE 7, later, 9, 10, 11\n"
                        "00005  $4009  C1 40 00             JMP [back]\n"),
              std::string::npos)
        << list;
}

TEST(OutputFiles, FileErrors) {
    TempFolder folder;
    // 23: nothing there, a folder, an empty path.
    EXPECT_EQ(call_parse((folder.path() / "missing.asm").string()).error_code, 23);
    // A folder named like a source cannot be read as one.
    fs::create_directory(folder.path() / "dir.asm");
    EXPECT_EQ(call_parse((folder.path() / "dir.asm").string()).error_code, 23);
    const ParseResult empty_path = call_parse("");
    EXPECT_EQ(empty_path.error_code, 23);
    EXPECT_EQ(empty_path.line_no, 0);

    // 24: the list file's place is taken by a folder.
    const std::string source = folder.write("a.asm", kProgram);
    fs::create_directory(folder.path() / "a.lst");
    EXPECT_EQ(call_parse(source).error_code, 24);
    // With the list unwritable, neither the image nor the dump is written.
    EXPECT_FALSE(fs::exists(folder.path() / "a.ram"));
    EXPECT_FALSE(fs::exists(folder.path() / "a.rad"));

    // 25: the RAM image's place is taken by a folder.
    const std::string other = folder.write("b.asm", kProgram);
    fs::create_directory(folder.path() / "b.ram");
    EXPECT_EQ(call_parse(other).error_code, 25);
    // With the image unwritable, the dump is not written either.
    EXPECT_FALSE(fs::exists(folder.path() / "b.rad"));
}

TEST(OutputFiles, AListThatCannotBeRewrittenDoesNotSurviveFromAnEarlierRun) {
    TempFolder folder;
    // The name fits, but the temporary name beside it is too long to create.
    const std::string base(250, 'n');
    // Plants the list, image and dump of an earlier run beside the source, each name 254
    // characters long.
    const auto leave_earlier_outputs = [&] {
        for (const char* extension : {".lst", ".ram", ".rad"}) {
            folder.write(base + extension, "from an earlier run\n");
        }
    };
    const std::string source = folder.write(base + ".asm", kProgram);
    leave_earlier_outputs();
    // The list cannot be written, and all three earlier outputs are removed: only the source
    // remains.
    EXPECT_EQ(call_parse(source).error_code, 24);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    // When the source itself fails, on its FOO line, the earlier list, image and dump are removed
    // all the same.
    folder.write(base + ".asm", "        .ORG $4000\n        FOO\n        .END\n");
    leave_earlier_outputs();
    EXPECT_EQ(call_parse(source).error_code, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(OutputFiles, StaleImagesThatAreLinksAreRemovedButNotWhatTheyPointTo) {
    TempFolder folder;
    const std::string elsewhere = folder.write("elsewhere", "keep me\n");
    // A source with no .ORG, so it fails and no image is written.
    const std::string source = folder.write("s.asm", "FOO\n");
    // s.ram is a link to a file that does not exist; s.rad links to a folder.
    fs::create_symlink(folder.path() / "gone", folder.path() / "s.ram");
    fs::create_directory(folder.path() / "d");
    fs::create_directory_symlink(folder.path() / "d", folder.path() / "s.rad");
    // The list is written anew in the link's place.
    fs::create_symlink(elsewhere, folder.path() / "s.lst");

    EXPECT_EQ(call_parse(source).error_code, 1);
    // symlink_status looks at the link itself, so these fail if a link is still there, even a
    // dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "s.ram")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "s.rad")));
    // Removing the links leaves their targets: the file the list link pointed at keeps its text
    // and the folder stays.
    EXPECT_EQ(read_file(elsewhere), "keep me\n");
    EXPECT_TRUE(fs::is_directory(folder.path() / "d"));
    // s.lst is now a plain file written in the link's place.
    EXPECT_FALSE(fs::is_symlink(folder.path() / "s.lst"));
    EXPECT_EQ(read_file(source), "FOO\n");
}

// A write that fails at any step, or on a full disk, leaves no output and no temporary file,
// and says which file could not be written.
TEST(OutputFiles, AWriteThatFailsLeavesNoOutputBehind) {
    // calls_failing_at gives assemble_file file operations that fail at the chosen step; every
    // step must end in CannotOpenList with only the source left in the folder.
    for (const testing::FailingStep step : testing::kEveryFailingStep) {
        TempFolder folder;
        const std::string source = folder.write("s.asm", kProgram);
        const FileOutcome outcome = assemble_file(source, testing::calls_failing_at(step));
        EXPECT_EQ(outcome.error.code, ErrorCode::CannotOpenList) << static_cast<int>(step);
        EXPECT_EQ(folder.entries(), 1u) << static_cast<int>(step);
    }

    testing::FullDisk disk;
    // The full-disk half needs a small file system only root can mount; without it the test stops
    // here, after the loop's checks.
    if (!disk.available()) {
        GTEST_SKIP() << "only root can mount a small file system";
    }
    const fs::path source = disk.path() / "s.asm";
    write_file(source, kProgram);
    write_file(disk.path() / "s.lst", "an earlier list\n");
    // With the disk full the list cannot be rewritten, and the earlier list is removed along with
    // any temporary file.
    disk.fill();
    EXPECT_EQ(call_parse(source.string()).error_code, 24);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 2)
        << "the source and the filler only";
}

TEST(OutputFiles, AnOutputNeverOverwritesItsOwnSource) {
    TempFolder folder;
    // Assembling the list file itself (the editor allows it while the list is on show).
    const std::string list = folder.write("p.lst", kProgram);
    // Assembling p.lst would write its list over the source, so parse reports the list error and
    // the source keeps its text.
    EXPECT_EQ(call_parse(list).error_code, 24);
    EXPECT_EQ(read_file(list), kProgram);
    const std::string image = folder.write("q.ram", kProgram);
    // The image name of q.ram is the source's own, so parse reports the image error and q.ram
    // keeps its text.
    EXPECT_EQ(call_parse(image).error_code, 25);
    EXPECT_EQ(read_file(image), kProgram);
    // A failing source named like its list keeps its text too.
    const std::string broken = folder.write("r.lst", "FOO\n");
    // r.lst fails on FOO, and its list, which has the source's own name, is still not written over
    // it.
    EXPECT_EQ(call_parse(broken).error_code, 1);
    EXPECT_EQ(read_file(broken), "FOO\n");
}

template <typename Text>
Text cr_only(Text text) {
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}

// A source in each encoding the editor reads assembles as the editor shows it: a mark is no part
// of it, and lines and offsets are counted in its text, read in UTF-8.
TEST(OutputFiles, EveryEncodingAssemblesAsTheEditorShowsIt) {
    // kProgram from offset 13 is everything after its first line; the new first line adds a
    // character outside the 16-bit range, a surrogate pair in UTF-16.
    const std::u16string good16 =
        u"# Count down \U0001F600\n" + std::u16string(kProgram.begin() + 13, kProgram.end());
    const std::string good8 = "# Count down \xF0\x9F\x98\x80\n" + std::string(kProgram.substr(13));
    const std::u16string broken16 =
        u"# Count down \U0001F600\n        .ORG $4000\n        LDA 300\n        .END\n";
    const std::string broken8 =
        "# Count down \xF0\x9F\x98\x80\n        .ORG $4000\n        LDA 300\n        .END\n";
    // The UTF-8 byte order mark.
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string good;
        std::string broken;
        std::string broken_text; // as it reads in UTF-8
    };
    // utf16 takes the text, then whether to write it big-endian, then whether to start with a
    // mark, as the case names show; the UTF-16 cases expect the offsets of broken8, and the
    // code-page case expects its lone byte \xE9 to read as the two bytes in its broken_text.
    const Case cases[] = {
        {"UTF-8 with its mark", mark + good8, mark + broken8, broken8},
        {"UTF-16 LE with its mark", utf16(good16, false, true), utf16(broken16, false, true),
         broken8},
        {"UTF-16 BE with its mark", utf16(good16, true, true), utf16(broken16, true, true),
         broken8},
        {"UTF-16 LE without a mark", utf16(good16, false, false), utf16(broken16, false, false),
         broken8},
        {"UTF-16 BE without a mark, CR alone", utf16(cr_only(good16), true, false),
         utf16(cr_only(broken16), true, false), cr_only(broken8)},
        {"code page", "# Count down \xE9\n" + std::string(kProgram.substr(13)),
         "# Count down \xE9\n        .ORG $4000\n        LDA 300\n        .END\n",
         "# Count down \xC3\xA9\n        .ORG $4000\n        LDA 300\n        .END\n"},
    };
    TempFolder folder;
    // The image of the plain ASCII program is the reference every encoding must reproduce byte for
    // byte.
    ASSERT_EQ(call_parse(folder.write("plain.asm", kProgram)).error_code, 0);
    const std::string ram = read_file(folder.path() / "plain.ram");
    for (const Case& c : cases) {
        const std::string source = folder.write("prog.asm", c.good);
        ASSERT_EQ(call_parse(source).error_code, 0) << c.name;
        EXPECT_EQ(read_file(folder.path() / "prog.ram"), ram) << c.name;
        const std::string list = read_file(folder.path() / "prog.lst");
        EXPECT_NE(list.find("\n00001                      # Count down "), std::string::npos)
            << c.name << "\n"
            << list;

        folder.write("prog.asm", c.broken);
        SCOPED_TRACE(c.name);
        // Offsets are counted in broken_text, the UTF-8 reading, not in the file's bytes, so a
        // mark or 16-bit units never move them; in the CR-only case the line end is the \r before
        // .END.
        expect_value_too_big_on_line_3(call_parse(source), c.broken_text);
    }
}

TEST(OutputFiles, AListAssembledAsASourceLeavesTheImagesOfItsSourceAlone) {
    TempFolder folder;
    const std::string source = folder.write("prog.asm", kProgram);
    ASSERT_EQ(call_parse(source).error_code, 0);
    // The source's image and dump are kept to compare after its list is assembled as a source.
    const std::string ram = read_file(folder.path() / "prog.ram");
    const std::string dump = read_file(folder.path() / "prog.rad");
    // The list as written fails on its first line; a list that assembles cannot be rewritten.
    const std::string list = (folder.path() / "prog.lst").string();
    // The image and dump of prog.lst would be prog.ram and prog.rad, the source's own files;
    // failing on the list's first line leaves both as they are.
    EXPECT_EQ(call_parse(list).error_code, 1);
    folder.write("prog.lst", kProgram);
    // Now holding a program, the list assembles, but writing its list would overwrite it, so parse
    // stops with the list error and the images stay.
    EXPECT_EQ(call_parse(list).error_code, 24);
    EXPECT_EQ(read_file(folder.path() / "prog.ram"), ram);
    EXPECT_EQ(read_file(folder.path() / "prog.rad"), dump);
}

TEST(OutputFiles, OnlyParseIsExported) {
    // A handle of its own; dlclose drops only this handle's reference.
    void* handle = ::dlopen(TALLYRIG_LIBASM_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(::dlsym(handle, "parse"), nullptr);
    // parse resolves by name, while the mangled C++ name looked up here must not.
    EXPECT_EQ(::dlsym(handle,
                      "_ZN8tallyrig9assembler8assembleESt17basic_string_viewIcSt11char_traitsIcEE"),
              nullptr);
    ::dlclose(handle);
}

} // namespace
} // namespace tallyrig::assembler
