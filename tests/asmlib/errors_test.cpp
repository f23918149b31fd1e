// Each of the assembler's errors from a small source, with the line it is reported on and the
// offsets parse gives for it.
#include "asmlib/parse.h"
#include "asmlib/two_pass.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tallyrig::assembler {
namespace {

// One expected failure: the code assemble must report, the one-based line it reports it on, and
// the full source text.
struct ErrorCase {
    ErrorCode code;
    int32_t line;
    std::string source;
};

// Most cases put the fault on line 3, after a comment and the .ORG.
std::string in_program(const std::string& line) {
    return "# a program\n        .ORG $4000\n" + line + "\n        .END\n";
}

// Each source is assembled on its own, and only error.code and error.line are compared.
TEST(Errors, EachCodeFromASmallSource) {
    const std::vector<ErrorCase> cases{
        {ErrorCode::BadStatement, 3, in_program("        FOO 5")},
        {ErrorCode::BadStatement, 3, in_program("1abc:   NOP")},
        {ErrorCode::BadStatement, 3, in_program("a-b:    NOP")},
        {ErrorCode::BadStatement, 3, in_program("loop    NOP")},
        {ErrorCode::BadStatement, 3, in_program("        .WORD 5")},
        {ErrorCode::BadStatement, 3, in_program("        LDA [5,Y]")},
        {ErrorCode::BadStatement, 3, in_program("        LDA [5]]")},
        {ErrorCode::BadStatement, 3, in_program("        LDA 5 5")},
        {ErrorCode::BadExpression, 3, in_program("        LDA \x01")},
        {ErrorCode::MissingExpression, 3, in_program("        LDA")},
        {ErrorCode::MissingExpression, 3, in_program("        LDA   # nothing")},
        {ErrorCode::MissingExpression, 3, in_program("        .BYTE")},
        {ErrorCode::MissingExpression, 1, "x: .EQU\n.ORG $4000\n.END"},
        {ErrorCode::MissingReference, 3, in_program("        LDA 5+")},
        {ErrorCode::MissingReference, 3, in_program("        LDA []")},
        {ErrorCode::MissingReference, 3, in_program("        .BYTE 1,,2")},
        {ErrorCode::MissingReference, 3, in_program("        .BYTE 1,")},
        {ErrorCode::MissingReference, 3, in_program("        LDA ()")},
        {ErrorCode::MissingBracket, 3, in_program("        LDA [5")},
        {ErrorCode::MissingBracket, 3, in_program("        LDA [[5]")},
        {ErrorCode::MissingBracket, 3, in_program("        LDA [5,X")},
        {ErrorCode::MissingBracket, 3, in_program("        LDA [[5],X")},
        {ErrorCode::MissingParenthesis, 3, in_program("        LDA (5+1")},
        {ErrorCode::MissingParenthesis, 3, in_program("        LDA [(5+1]")},
        {ErrorCode::UnwantedExpression, 3, in_program("        NOP 5")},
        {ErrorCode::UnwantedExpression, 3, in_program("        RTS [x]")},
        {ErrorCode::BadExpression, 3, in_program("        LDA $G")},
        {ErrorCode::BadExpression, 3, in_program("        LDA $ 5")},
        {ErrorCode::BadExpression, 3, in_program("        LDA 5abc")},
        {ErrorCode::BadExpression, 3, in_program("        LDA @")},
        {ErrorCode::BadExpression, 3, in_program("        .BYTE 5 5")},
        {ErrorCode::BadExpression, 3, in_program("        LDA 99999999999999999999")},
        {ErrorCode::BadExpression, 3, in_program("        LDA $7FFFFFFFFFFFFFFF+1")},
        {ErrorCode::BadExpression, 3, in_program("        .4BYTE $100000000")},
        {ErrorCode::DivideByZero, 3, in_program("        LDA 5/0")},
        {ErrorCode::DivideByZero, 3, in_program("        LDA 5/(2-2)")},
        {ErrorCode::DuplicateLabel, 4, in_program("a:      NOP\na:      NOP")},
        {ErrorCode::DuplicateLabel, 4, in_program("a:      NOP\na:      .EQU 1")},
        {ErrorCode::NeedOrg, 2, "# no origin\n        NOP\n        .END\n"},
        {ErrorCode::NeedOrg, 1, "        .BYTE 1\n"},
        {ErrorCode::NeedOrg, 1, "here:\n"},
        {ErrorCode::NeedOrg, 1, "        .END\n"},
        {ErrorCode::MissingEnd, 3, "        .ORG $4000\n        NOP\n# no end\n"},
        {ErrorCode::MissingEnd, 1, ""},
        {ErrorCode::MisplacedOrg, 3, in_program("        .ORG $5000")},
        {ErrorCode::MisplacedEqu, 3, in_program("        .EQU 5")},
        {ErrorCode::StatementAfterEnd, 5, in_program("") + "        NOP\n"},
        {ErrorCode::StatementAfterEnd, 5, in_program("") + "oops:\n"},
        {ErrorCode::StatementAfterEnd, 5, in_program("") + "  @@ garbage\n"},
        {ErrorCode::ByteTooBig, 3, in_program("        LDA 256")},
        {ErrorCode::ByteTooBig, 3, in_program("        .BYTE 1, -129")},
        {ErrorCode::WordTooBig, 3, in_program("        LDA [$10000]")},
        {ErrorCode::WordTooBig, 3, in_program("        BLDX 70000")},
        {ErrorCode::WordTooBig, 3, in_program("        .2BYTE -32769")},
        {ErrorCode::WordTooBig, 3, in_program("        .END 65536") + "\n"},
        {ErrorCode::WordTooBig, 2, "        .ORG $FFFE\n        JMP [0]\n        .END\n"},
        {ErrorCode::ModeNotSupported, 3, in_program("        STA 5")},
        {ErrorCode::ModeNotSupported, 3, in_program("        JMP 5")},
        {ErrorCode::ModeNotSupported, 3, in_program("        JZ [5,X]")},
        {ErrorCode::ModeNotSupported, 3, in_program("        ADD [[5]]")},
        {ErrorCode::ModeNotSupported, 3, in_program("        BSTX $4000")},
        {ErrorCode::LabelOnOrg, 1, "start:  .ORG $4000\n        .END\n"},
        {ErrorCode::LabelTooLong, 3, in_program("abcdefghi: NOP")},
        {ErrorCode::BadOrg, 1, "        .ORG\n        .END\n"},
        {ErrorCode::BadOrg, 1, "        .ORG [$4000]\n        .END\n"},
        {ErrorCode::BadOrg, 1, "        .ORG $10000\n        .END\n"},
        {ErrorCode::BadOrg, 1, "        .ORG -1\n        .END\n"},
        {ErrorCode::BadOrg, 1, "        .ORG $4000 junk\n        .END\n"},
        {ErrorCode::RomOverflow, 2, "        .ORG $3FFE\n        LDA [0]\n        .END\n"},
        {ErrorCode::RomOverflow, 3, ".ORG $3FFE\n.BYTE 1\n.2BYTE 1\n.END\n"},
        {ErrorCode::UndefinedLabel, 3, in_program("        JMP [nowhere]")},
        {ErrorCode::UndefinedLabel, 3, in_program("        LDA [Here]\nhere:   NOP")},
        {ErrorCode::UndefinedLabel, 1, "A: .EQU B\nB: .EQU 1\n.ORG $4000\n.END\n"},
    };
    // EXPECT rather than ASSERT, so one wrong case does not hide those after it; streaming
    // c.source into each expectation names the failing case in the report.
    for (const ErrorCase& c : cases) {
        const Assembly result = assemble(c.source);
        EXPECT_EQ(result.error.code, c.code) << c.source;
        EXPECT_EQ(result.error.line, c.line) << c.source;
    }
}

TEST(Errors, TheFirstErrorInTheFileIsReportedWhicheverPassFindsIt) {
    // The first pass stops at its error; labels declared from there on are still unknown, so
    // a reference to one before it is no error, while any other second-pass fault is earlier.
    const std::vector<ErrorCase> cases{
        {ErrorCode::BadStatement, 3, ".ORG $4000\nJMP [later]\nLDA 1 2\nlater: NOP\n.END\n"},
        {ErrorCode::BadStatement, 3, ".ORG $4000\nJMP [nowhere]\nFOO\n.END\n"},
        {ErrorCode::BadStatement, 3, ".ORG $4000\n.BYTE later, 1\nLDA 1 2\nlater: NOP\n.END\n"},
        {ErrorCode::DuplicateLabel, 4, ".ORG $4000\nJMP [later]\na: NOP\na: NOP\nlater: .END\n"},
        {ErrorCode::StatementAfterEnd, 4, ".ORG $4000\nJMP [later]\n.END\nNOP\nlater:\n"},
        {ErrorCode::ByteTooBig, 2, ".ORG $4000\nLDA 300\nFOO\n.END\n"},
        {ErrorCode::ByteTooBig, 2, ".ORG $4000\n.BYTE later, 300\nFOO\nlater:\n.END\n"},
        {ErrorCode::DivideByZero, 3, ".ORG $4000\nJMP [later]\nLDA 1/0\nFOO\nlater:\n.END\n"},
        {ErrorCode::UndefinedLabel, 2, ".ORG $4000\nJMP [nowhere]\nNOP\n"},
    };
    for (const ErrorCase& c : cases) {
        const Assembly result = assemble(c.source);
        EXPECT_EQ(result.error.code, c.code) << c.source;
        EXPECT_EQ(result.error.line, c.line) << c.source;
        EXPECT_EQ(result.lines.size(), static_cast<size_t>(c.line)) << c.source;
    }
}

TEST(Errors, AHintBelongsOnlyToItsOwnError) {
    // Too many lines comes with a hint; the earlier fault found afterwards must not keep it.
    std::string source = ".ORG $4000\nLDA 300\n";
    // The two lines already in source plus kMaxSourceLines - 2 fillers make exactly
    // kMaxSourceLines lines, so the NOP appended next is line kMaxSourceLines + 1, the first over
    // the limit.
    for (int32_t i = 2; i < kMaxSourceLines; ++i) {
        source += "# filler\n";
    }
    Assembly result = assemble(source + "NOP\n.END\n");
    EXPECT_EQ(result.error.code, ErrorCode::ByteTooBig);
    EXPECT_EQ(result.error.line, 2);
    EXPECT_EQ(result.error.detail, "");
    // replace edits source in place, turning LDA 300 into LDA 3, so the line limit is the only
    // fault left and its detail comes through.
    result = assemble(source.replace(source.find("300"), 3, "3") + "NOP\n.END\n");
    EXPECT_EQ(result.error.code, ErrorCode::BadStatement);
    EXPECT_EQ(result.error.line, kMaxSourceLines + 1);
    EXPECT_EQ(result.error.detail, "A source may hold at most 99999 lines.");
}

TEST(Errors, OffsetsPointIntoTheFailingLine) {
    const std::string source = ".ORG $4000\nNOP\n  LDA [nowhere]\n.END\n";
    const Assembly result = assemble(source);
    ASSERT_EQ(result.error.code, ErrorCode::UndefinedLabel);
    // error.offset is counted from the start of the whole source, not of the line, and points at
    // the label inside the brackets.
    EXPECT_EQ(source.substr(result.error.offset, 7), "nowhere");
    ASSERT_EQ(result.lines.size(), 3u);
    // Each line record holds offsets into the source; end is the position of the line's newline,
    // so the newline is no part of the line.
    EXPECT_EQ(result.lines.back().start, source.find("  LDA"));
    EXPECT_EQ(result.lines.back().end, source.find("\n.END"));
}

// Where parse says the error is: at the start of the text `at` (the first of its kind in the
// source), on the line whose start and end (its line end) it gives too.
TEST(Errors, ParseGivesTheErrorsOffsets) {
    // The first occurrence of at in the source gives the expected start_of_error, so at must not
    // appear earlier in its source than the fault.
    struct OffsetCase {
        ErrorCode code;
        int32_t line;
        std::string_view at;
        std::string source;
    };
    const std::vector<OffsetCase> cases{
        {ErrorCode::BadStatement, 3, "FOO", in_program("start:  FOO 5")},
        {ErrorCode::BadStatement, 3, ".WORD", in_program("        .WORD 5")},
        {ErrorCode::MisplacedOrg, 3, ".ORG $5000", in_program("        .ORG $5000")},
        {ErrorCode::MisplacedEqu, 2, ".EQU", ".ORG $4000\r\n  .EQU 5\r\n.END\r\n"},
        // Before the .ORG, an instruction is blamed at its operand, data at its directive.
        {ErrorCode::NeedOrg, 2, "[5]", "# no origin\nstart:  LDA [5]\n        .END\n"},
        {ErrorCode::NeedOrg, 1, ".BYTE", "        .BYTE 1\n"},
        {ErrorCode::RomOverflow, 2, "[0]", "        .ORG $3FFE\n        LDA [0]\n        .END\n"},
        {ErrorCode::RomOverflow, 3, ".2BYTE", ".ORG $3FFE\n.BYTE 1\n.2BYTE 1\n.END\n"},
    };
    // parse takes a file path, so each case overwrites the same prog.asm in one temporary folder
    // before it is parsed.
    testing::TempFolder folder;
    for (const OffsetCase& c : cases) {
        std::string path = (folder.path() / "prog.asm").string();
        testing::write_file(path, c.source);
        size_t line_start = 0;
        for (int32_t n = 1; n < c.line; ++n) {
            line_start = c.source.find('\n', line_start) + 1;
        }
        // A line ends at its first \r or \n, so in CRLF text the end lands on the \r: 20 for the
        // .EQU line, eight characters from 12.
        const size_t line_end = c.source.find_first_of("\r\n", line_start);
        int32_t line_no = 0;
        int32_t error_code = 0;
        int32_t start_of_error = 0;
        int32_t end_of_line = 0;
        int32_t char_offset = 0;
        // parse answers only through its five out-parameters; path is a non-const string so that
        // data() yields a writable char pointer.
        parse(path.data(), &line_no, &error_code, &start_of_error, &end_of_line, &char_offset);
        EXPECT_EQ(error_code, static_cast<int32_t>(c.code)) << c.source;
        EXPECT_EQ(line_no, c.line) << c.source;
        // start_of_error and char_offset are offsets into the whole file, one at the faulty text
        // and one at its line's start; in the NeedOrg case with a label, start_of_error skips the
        // label and mnemonic to the operand [5].
        EXPECT_EQ(start_of_error, static_cast<int32_t>(c.source.find(c.at))) << c.source;
        EXPECT_EQ(char_offset, static_cast<int32_t>(line_start)) << c.source;
        EXPECT_EQ(end_of_line, static_cast<int32_t>(line_end)) << c.source;
    }
}

TEST(Errors, TooWideValuesShowInTheMessage) {
    // error.value carries the number that did not fit and error_message puts it in parentheses;
    // 74565 is $12345 in decimal. Without a value the message is plain text, and ErrorCode::None
    // gives an empty one.
    EXPECT_EQ(assemble(in_program("  LDA 300")).error.value, 300);
    EXPECT_EQ(error_message(ErrorCode::ByteTooBig, 300),
              "This value (300) is too big to fit into an 8-bit field");
    EXPECT_EQ(assemble(in_program("  .2BYTE $12345")).error.value, 0x12345);
    EXPECT_EQ(error_message(ErrorCode::WordTooBig, 74565),
              "This value (74565) is too big to fit into a 16-bit field");
    EXPECT_EQ(error_message(ErrorCode::UndefinedLabel), "Undefined label");
    EXPECT_EQ(error_message(ErrorCode::None), "");
}

TEST(Errors, LabelsAreCaseSensitiveAndEightCharactersFit) {
    // Eight characters fit where nine gave LabelTooLong; Loop and loop are two labels, not a
    // DuplicateLabel; a label may start with an underscore and hold digits, though one starting
    // with a digit is a BadStatement.
    EXPECT_TRUE(assemble(in_program("abcdefgh: NOP\n JMP [abcdefgh]")).ok());
    EXPECT_TRUE(assemble(in_program("Loop: NOP\nloop: NOP")).ok());
    EXPECT_TRUE(assemble(in_program("_x1: NOP")).ok());
}

} // namespace
} // namespace tallyrig::assembler
