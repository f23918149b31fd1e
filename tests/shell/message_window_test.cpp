// The message window: the narration of stepped instructions in its styles, Clear, Find, the
// open flag that gates the log, and printing the log.
#include "asmlib/two_pass.h"
#include "shell/views/message.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/pdf_file.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <functional>

namespace tallyrig::testing {
namespace {

// Two loads of the accumulator, immediate.
const char* const kTwoLoads = R"(        .ORG $4000
        LDA 5
        LDA 6
        .END
)";

// Interrupts allowed, then a loop that the interrupt leaves for its routine.
const char* const kInterrupted = R"(        .ORG $4000
        BLDSP $EFFF
        BLDIV handler
        SETIM
loop:   JMP [loop]
handler: RTI
        .END
)";

// Powers the machine on before every test, since the log narrates stepped instructions; the
// helpers open the window, read its table and drive its toolbar.
class MessageWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        press("Power");
    }

    void open() {
        main().dispatch_command("Display Message System");
        ASSERT_NE(main().message_window(), nullptr);
    }
    // The log is the QPlainTextEdit named message_table inside the message window.
    QPlainTextEdit* table() {
        return main().message_window()->findChild<QPlainTextEdit*>("message_table");
    }
    // Calls write_pending first, so lines appended since the last write are in the table before it
    // is read.
    QString text() {
        main().message_window()->write_pending();
        return table()->toPlainText();
    }
    // Toolbar actions are named Toolbar1_ followed by their key: Print, Clear or Find.
    void click(const QString& key) {
        main().message_window()->findChild<QAction*>("Toolbar1_" + key)->trigger();
    }

    // Assembles the source and copies its bytes into memory from the origin, $4000 in both
    // programs here; an assembly error fails the test at the assertion.
    void load(const char* source) {
        const auto assembly = assembler::assemble(source);
        ASSERT_TRUE(assembly.ok());
        int32_t address = assembly.origin;
        for (uint8_t byte : assembly.bytes) {
            machine().memory_cells[static_cast<std::size_t>(address++)].value = byte;
        }
    }

    // Steps count instructions from $4000, calling after_step (if any) each time the machine
    // waits after one, then presses Reset.
    void step(int count, const std::function<void(int)>& after_step = {}) {
        int done = 0;
        step_while([&](int n) {
            done = n;
            if (after_step) {
                after_step(n);
            }
            return n < count;
        });
        // The machine must reach exactly count steps; stopping earlier fails here.
        ASSERT_EQ(done, count);
    }
    // Reads the log inside the last step's callback, before the Reset that follows, so the
    // returned text has no Hard Reset lines.
    QString text_after_steps(int count) {
        QString seen;
        step(count, [&](int n) {
            if (n == count) {
                seen = text();
            }
        });
        return seen;
    }
};

TEST_F(MessageWindow, BothCommandsOpenOneWindow) {
    // Both commands run in turn; the second must reuse the window the first opened, which the
    // frame count below confirms.
    for (const char* command : {"Messaging System", "Display Message System"}) {
        main().dispatch_command(command);
        ASSERT_NE(main().message_window(), nullptr) << command;
        EXPECT_EQ(main().message_window()->windowTitle(), "Message Window");
        EXPECT_EQ(main().message_window()->objectName(), "message");
        EXPECT_EQ(machine().windows.message_window_open, kTrue);
    }
    int frames = 0;
    for (QMdiSubWindow* frame : main().workspace()->subWindowList()) {
        // Counts frames whose widget is a message window; the front panel's frame counts zero.
        frames += qobject_cast<message*>(frame->widget()) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(frames, 1);
}

TEST_F(MessageWindow, ToolbarStatusBarAndFont) {
    open();
    const QList<QAction*> actions =
        main().message_window()->findChild<QToolBar*>("Toolbar1")->actions();
    const std::pair<const char*, const char*> expected[] = {
        {"Print", "Print the Message Table"},
        {"Clear", "Clear the Window"},
        {"Find", "Find a string"},
    };
    // Exactly three actions, in the order Print, Clear, Find.
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->data().toString(), expected[i].first);
        EXPECT_EQ(actions[i]->toolTip(), expected[i].second);
        EXPECT_FALSE(actions[i]->icon().isNull()) << expected[i].first;
    }
    EXPECT_NE(main().message_window()->findChild<QStatusBar*>("StatusBar1"), nullptr);
    // The log's columns line up: a typewriter face of fixed pitch is asked for, whichever face
    // the machine's fonts give for it.
    const QFont font = table()->font();
    EXPECT_EQ(font.family(), "Courier New");
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_EQ(font.styleHint(), QFont::TypeWriter);
    // A newly opened window holds no text.
    EXPECT_TRUE(text().isEmpty());
}

// One instruction narrated: headers black at the margin, main lines blue after four blanks,
// remarks red after six, all in 10 points and not bold; the opcode fetch starts with its
// separator.
TEST_F(MessageWindow, TheLinesOfOneInstructionInTheirStyles) {
    open();
    load(kTwoLoads);
    text_after_steps(1);
    const QTextDocument& log = *table()->document();
    // Each instruction's narration starts with two blank lines, the ten-star separator and the Get
    // Opcode header, then a main line indented four spaces.
    ASSERT_TRUE(text().startsWith("\n\n**********\nGet Opcode\n    "));
    EXPECT_TRUE(text().contains("\nExecute Instruction\n"));

    // Lines are classed by indent: six spaces is tested before four because a remark's six spaces
    // also begin with four; any other non-empty line is a header, drawn black.
    int headers = 0, mains = 0, remarks = 0;
    const QString hard_reset = QStringLiteral("Hard Reset");
    for (QTextBlock line = log.begin(); line.isValid(); line = line.next()) {
        if (line.text() == hard_reset) {
            break; // the Reset that ended the step
        }
        QColor colour(Qt::black);
        if (line.text().startsWith("      ")) {
            colour = Qt::red;
            ++remarks;
        } else if (line.text().startsWith("    ")) {
            colour = Qt::blue;
            ++mains;
        } else if (!line.text().isEmpty()) {
            ++headers;
        }
        // Every fragment of the line must carry the expected colour, 10 points and a weight other
        // than bold.
        for (auto piece = line.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat format = piece.fragment().charFormat();
            EXPECT_EQ(format.foreground().color(), colour) << line.text().toStdString();
            EXPECT_EQ(format.fontPointSize(), 10);
            EXPECT_NE(format.fontWeight(), QFont::Bold);
        }
    }
    EXPECT_GE(headers, 3); // the separator, "Get Opcode", "Execute Instruction", ...
    EXPECT_GT(mains, 3);
    EXPECT_GT(remarks, 1);
}

TEST_F(MessageWindow, SeparatorsOfTheOpcodeFetchTheInterruptAndTheHardReset) {
    open();
    load(kInterrupted);
    // Five steps: BLDSP, BLDIV, SETIM, the JMP at loop, whose step ends by serving the interrupt,
    // and RTI in the routine.
    step(5, [&](int n) {
        if (n == 3) {
            main().dispatch_command("Interrupt"); // taken at the end of the next step
        }
    });
    const QString log = text();
    // One Get Opcode block per step gives five; the interrupt's separator has seventeen stars and
    // the Hard Reset's ten.
    EXPECT_EQ(log.count("\n\n**********\nGet Opcode\n"), 5);
    EXPECT_EQ(log.count("\n\n*****************\nService Interrupt\n"), 1);
    EXPECT_EQ(log.count("\n\n**********\nHard Reset\n"), 1);
    // The Hard Reset narration follows the last fetch, so it comes from the Reset that ends
    // stepping.
    EXPECT_GT(log.indexOf("Hard Reset"), log.lastIndexOf("Get Opcode"));
}

TEST_F(MessageWindow, ClearThenStepShowsOnlyTheNewLines) {
    open();
    load(kTwoLoads);
    const QString first = text_after_steps(1);
    ASSERT_FALSE(first.isEmpty());
    // text() is read after the Reset, so that Reset's lines are present although first lacks them.
    EXPECT_TRUE(text().contains("Hard Reset"));

    click("Clear");
    // Clear empties the table and leaves the caret at the start.
    EXPECT_TRUE(text().isEmpty());
    EXPECT_EQ(table()->textCursor().position(), 0);
    // After the Reset the same instruction is stepped again: the same lines, nothing before.
    EXPECT_EQ(text_after_steps(1), first);
}

TEST_F(MessageWindow, ClosingTheWindowMakesTheLogSkipItsLines) {
    int narrated = 0;
    // Counts each call of the machine's log tap, which still runs while the window is closed.
    machine().log_tap = [&](int16_t, int16_t, int16_t, int32_t) { ++narrated; };
    open();
    load(kTwoLoads);
    step(1);
    const int16_t written = machine().status.message_log_count;
    ASSERT_GT(written, 0);

    // Closing the window's frame, as the user would, clears message_window_open.
    main().message_window()->parentWidget()->close();
    settle();
    EXPECT_EQ(machine().windows.message_window_open, 0);
    narrated = 0;
    step(1);
    EXPECT_GT(narrated, 0);
    // With the window closed the narration still reaches the tap, but the written count stays
    // where it was.
    EXPECT_EQ(machine().status.message_log_count, written);

    open();
    // Lines narrated while closed are not kept; the reopened window starts empty and the next step
    // writes from its first separator.
    EXPECT_TRUE(text().isEmpty());
    step(1);
    EXPECT_TRUE(text().startsWith("\n\n**********\nGet Opcode\n"));
}

// One Find scenario: the selection before Find, the text typed at the prompt and where the match
// must start.
struct FindCase {
    const char* name;
    int selection_start; // -1: no selection, the caret at selection_end
    int selection_end;
    // std::nullopt answers the prompt with Cancel, while an empty QString answers OK with nothing
    // typed.
    std::optional<QString> answer;
    int found_start; // -1: the selection stays as it was

    // Lets gtest print a case by its name in failure messages.
    friend void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }
};

// Runs the Find test once for each FindCase, using the MessageWindow helpers.
class MessageFind : public MessageWindow, public ::testing::WithParamInterface<FindCase> {};

// "alpha beta\nGamma ALPHA\n": "alpha" at 0 and 17.
TEST_P(MessageFind, SearchesTheSelectionOrTheWholeText) {
    const FindCase& c = GetParam();
    open();
    // Default styles: only the text matters to Find.
    main().message_window()->append_text("alpha beta\n", {});
    main().message_window()->append_text("Gamma ALPHA\n", {});
    main().message_window()->write_pending();
    QTextCursor cursor(table()->document());
    // The anchor goes to selection_start, or to selection_end when there is none, and the position
    // then moves to selection_end keeping the anchor, giving either a selection or a bare caret.
    cursor.setPosition(c.selection_start >= 0 ? c.selection_start : c.selection_end);
    cursor.setPosition(c.selection_end, QTextCursor::KeepAnchor);
    table()->setTextCursor(cursor);

    // Queues the answer the Find prompt returns; the prompt shown is recorded in input_prompts.
    modal.input_answers.push_back(c.answer);
    click("Find");
    ASSERT_EQ(modal.input_prompts.size(), 1u);
    EXPECT_EQ(modal.input_prompts[0], "|Find what?|");
    const QTextCursor after = table()->textCursor();
    // With no match, an empty answer or Cancel, the caret and selection must stay exactly as set.
    if (c.found_start < 0) {
        EXPECT_EQ(after.anchor(), cursor.anchor());
        EXPECT_EQ(after.position(), cursor.position());
    } else {
        EXPECT_EQ(after.selectionStart(), c.found_start);
        // Compared in lower case because the search ignores case.
        EXPECT_EQ(after.selectedText().toLower(), c.answer->toLower());
    }
}

// Document positions: alpha 0 to 4, the line break 10, Gamma 11 to 15, ALPHA 17 to 21. Without a
// selection the whole text is searched from its start, so even a caret at 20 finds 0. A selection
// from 11 to 23 finds ALPHA at 17; 11 to 16 ends before it; 15 to 20 covers only 17 to 19 of it,
// so a match must lie wholly inside the selection.
INSTANTIATE_TEST_SUITE_P(
    Find, MessageFind,
    ::testing::Values(FindCase{"WholeTextCaseIgnored", -1, 0, "ALPHA", 0},
                      FindCase{"WholeTextWhereverTheCaret", -1, 20, "alpha", 0},
                      FindCase{"InsideAWord", -1, 0, "amm", 12},
                      FindCase{"WithinTheSelection", 11, 23, "alpha", 17},
                      FindCase{"NotInTheSelection", 11, 16, "alpha", -1},
                      FindCase{"FirstInTheSelection", 0, 19, "ALPHA", 0},
                      FindCase{"PartlyOutsideTheSelection", 15, 20, "alpha", -1},
                      FindCase{"NoMatch", -1, 5, "delta", -1},
                      FindCase{"EmptyAnswer", 0, 5, QString(), -1},
                      FindCase{"Cancelled", 0, 5, std::nullopt, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageWindow, PrintingALongLogGivesThePagesItsLinesNeed) {
    open();
    TempFolder folder;
    const QString pdf = QString::fromStdString((folder.path() / "log.pdf").string());
    // The print dialog is answered by printing to this PDF, so the page count can be read back.
    modal.print_to_pdf = pdf;
    const TextStyle remark{10, kColourRed, false};
    main().message_window()->append_text("      one line\n", remark);
    click("Print");
    const PdfPages one = read_pdf_pages(pdf.toStdString());
    ASSERT_EQ(one.count, 1);

    // Ten-point lines between one-inch margins; two and a half pages of them.
    const double line_points =
        QFontMetricsF(table()->font()).height() * 72.0 / table()->logicalDpiY();
    // Page height less two one-inch margins (144 points), divided by the line height; for example,
    // 12-point lines on an 842-point page give (842 - 144) / 12 = 58 lines.
    const int lines_per_page = static_cast<int>((one.height_points - 2 * 72) / line_points);
    // Two and a half pages' worth, 145 lines in that example, plus the first line, must spill onto
    // a third page.
    for (int n = 0; n < lines_per_page * 5 / 2; ++n) {
        main().message_window()->append_text("    a narrated line\n", remark);
    }
    click("Print");
    EXPECT_EQ(read_pdf_pages(pdf.toStdString()).count, 3);
    EXPECT_EQ(modal.print_dialogs, 1); // the second print goes where the first went
}

// Printer Setup in the main window chooses where the log prints; Print asks nothing.
TEST_F(MessageWindow, PrintGoesToThePrinterSetUpInTheMainWindow) {
    open();
    TempFolder folder;
    const QString pdf = QString::fromStdString((folder.path() / "set_up.pdf").string());
    // Printer Setup stores this PDF as the print target, which the later Print must use without a
    // dialog.
    modal.set_up_pdf = pdf;
    main().dispatch_command("Printer Setup");
    main().message_window()->append_text("a line\n", {});
    click("Print");
    // No print dialog is shown: the target set up in the main window is used directly.
    EXPECT_EQ(modal.print_dialogs, 0);
    EXPECT_EQ(read_pdf_pages(pdf.toStdString()).count, 1);
}

TEST_F(MessageWindow, ACancelledPrintChangesNothing) {
    open();
    main().message_window()->append_text("kept\n", {});
    // print_to_pdf is not set here; the one dialog shown leads to no message box and no change to
    // the log.
    click("Print");
    EXPECT_EQ(modal.print_dialogs, 1);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(text(), "kept\n");
}

} // namespace
} // namespace tallyrig::testing
