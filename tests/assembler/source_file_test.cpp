// Source files keep their bytes: an unchanged text goes back as it came, a changed one keeps
// the file's line ends and encoding.
#include "assembler/source_file.h"
#include "tests/assembler/editor_fixture.h"
#include "tests/support/utf16_bytes.h"

#include <sys/stat.h>

namespace tallyrig::testing {
namespace {

// A thousand short lines ended by CR alone: longer than the longest line the editor shows.
std::string cr_lines() {
    std::string lines;
    for (int n = 0; n < 1000; ++n) {
        lines += "        NOP # no operation\r";
    }
    return lines;
}

struct RoundTrip {
    const char* name;
    std::string bytes;
    QString shown;
    std::string after_typing; // the file once "X" is typed at the start and saved
};

class SourceRoundTrip : public EditorTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SourceRoundTrip, UnchangedTextIsWrittenBackByteForByte) {
    const RoundTrip& c = GetParam();
    const QString path = write_work("prog.asm", c.bytes);
    open(path);
    EXPECT_EQ(text(), c.shown);
    editor->Save_File();
    EXPECT_EQ(bytes_of(path), c.bytes);

    caret_to_start();
    type("X");
    editor->Save_File();
    EXPECT_EQ(bytes_of(path), c.after_typing);
    // Saved again unchanged, the new bytes stay.
    editor->Save_File();
    EXPECT_EQ(bytes_of(path), c.after_typing);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SourceRoundTrip,
    ::testing::Values(
        RoundTrip{"CrLf", "a\r\nb\r\n", "a\nb\n", "Xa\r\nb\r\n"},
        RoundTrip{"Lf", "a\nb", "a\nb", "Xa\nb"}, RoundTrip{"Cr", "a\rb\r", "a\nb\n", "Xa\rb\r"},
        // Mixed ends come back as they were; once edited, the first end found is used.
        RoundTrip{"Mixed", "a\nb\r\nc", "a\nb\nc", "Xa\nb\nc"},
        RoundTrip{"Utf8Mark", "\xEF\xBB\xBFz\xC3\xA9\n", QString::fromUtf8("z\xC3\xA9\n"),
                  "\xEF\xBB\xBFXz\xC3\xA9\n"},
        // Not UTF-8: the 8-bit code page, both ways.
        RoundTrip{"CodePage", "\x93q\x94 \xA0\x81\n",
                  QString::fromUtf8("\xE2\x80\x9Cq\xE2\x80\x9D  \xC2\x81\n"),
                  "X\x93q\x94 \xA0\x81\n"},
        RoundTrip{"Empty", "", "", "X"},
        RoundTrip{"CrOnlyLong", cr_lines(), QString::fromStdString(cr_lines()).replace('\r', '\n'),
                  "X" + cr_lines()},
        // UTF-16 with a character outside the basic plane, a surrogate pair.
        RoundTrip{"Utf16LeMark", utf16(u"# \U0001F600\r\nNOP\r\n", false, true),
                  QString::fromUtf8("# \xF0\x9F\x98\x80\nNOP\n"),
                  utf16(u"X# \U0001F600\r\nNOP\r\n", false, true)},
        RoundTrip{"Utf16BeMark", utf16(u"NOP\n# \u00E9\U0001F600", true, true),
                  QString::fromUtf8("NOP\n# \xC3\xA9\xF0\x9F\x98\x80"),
                  utf16(u"XNOP\n# \u00E9\U0001F600", true, true)},
        RoundTrip{"Utf16LeCrWithoutMark", utf16(u"# \U0001F600\rNOP\r", false, false),
                  QString::fromUtf8("# \xF0\x9F\x98\x80\nNOP\n"),
                  utf16(u"X# \U0001F600\rNOP\r", false, false)},
        RoundTrip{"Utf16BeWithoutMark", utf16(u"NOP\r\n", true, false), "NOP\n",
                  utf16(u"XNOP\r\n", true, false)}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST(SourceFormat, ACharacterTheCodePageLacksMakesTheFileUtf8) {
    SourceFormat format = decode_source("caf\xE9\n").format;
    EXPECT_EQ(format.encoding, TextEncoding::CodePage);
    EXPECT_EQ(encode_source(QString::fromUtf8("caf\xC3\xA9\n"), format), "caf\xE9\n");
    EXPECT_EQ(encode_source(QString::fromUtf8("\xCE\xA9 caf\xC3\xA9\n"), format),
              "\xCE\xA9 caf\xC3\xA9\n");
    EXPECT_EQ(format.encoding, TextEncoding::Utf8);
}

using SourceFiles = EditorTest;

TEST_F(SourceFiles, AFifoIsRefusedRatherThanWaitedOn) {
    const QString fifo = work("fifo.asm");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    open(fifo);
    EXPECT_TRUE(editor->status_text().startsWith("Could not open " + fifo));
    EXPECT_EQ(file().has_name, 0);
}

} // namespace
} // namespace tallyrig::testing
