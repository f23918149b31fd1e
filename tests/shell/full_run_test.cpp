/*
 * Assembles a small program with the assembler library, loads its RAM image into a powered machine
 * through Load RAM, and drives the front panel's Run, Step, Reset and Power keys while checking
 * what the display, LEDs, register window and mode status show. The FullRun fixture does the setup
 * in a fixed order: the register and I/O windows open first, power comes on, and only then is the
 * image loaded. The run tests act from inside a run through WhenTrue objects, each pairing a
 * condition with an action such as pressing Reset, which is what lets press("Run") return. The
 * last test loads the shipped example instead of kProgram.
 */
#include "asmlib/assemble_file.h"
#include "asmlib/output_files.h"
#include "asmlib/two_pass.h"
#include "shell/views/rdisplay.h"
#include "tests/shell/shell_fixture.h"

#include <QLabel>
#include <QTest>

namespace tallyrig::testing {
namespace {

// Shows HI, lights LED1 and LED6, then loops on itself.
const char* const kProgram = R"(        .ORG $4000
DISPLAY: .EQU $F031
LEDS:    .EQU $F032
start:  LDA 72          # "H"
        STA [DISPLAY]
        LDA 73          # "I"
        STA [DISPLAY]
        LDA $21         # LED1 and LED6
        STA [LEDS]
stop:   JMP [stop]
        .END
)";

class FullRun : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A failed assembly stops the test here, before any file is written or window opened.
        const auto assembly = assembler::assemble(kProgram);
        ASSERT_TRUE(assembly.ok());
        const auto file = install.folders.work_folder / "hi.ram";
        write_file(file, assembler::ram_image_text(assembly));
        main().dispatch_command("Display CPU registers");
        main().dispatch_command("IOPort");
        // Power must come before the load: with the power off Load RAM refuses with a box and
        // stores nothing, which the check on modal.boxes below would catch.
        press("Power");
        // The queued answer is what the Load RAM file dialog returns, so it has to be in place
        // before the command is dispatched.
        modal.file_answers.push_back(QString::fromStdString(file.string()));
        main().dispatch_command("Load RAM");
        ASSERT_TRUE(modal.boxes.empty());
        end_a_runaway_run();
    }

    // What the user sees at one moment while the program runs.
    struct Seen {
        QString display;
        std::vector<bool> leds;
        QString pc;
        QString mode;
    };
    Seen look() {
        // Views are flushed first so the panel, LEDs and register window show the machine's latest
        // state rather than a pending one.
        app->ui().flush_views();
        Seen seen{panel().display_text(), {}, {}, main().mode_status()};
        for (int led = 1; led <= kStatusLedCount; ++led) {
            seen.leds.push_back(panel().led_lit(led));
        }
        seen.pc = main().register_window()->findChild<QLabel*>("PC_display")->text();
        return seen;
    }
};

// With LDA taking two bytes and STA three, as the steps below show, the sixth instruction, JMP
// [stop], sits at $4000+2+3+2+3+2+3 = $400F.
constexpr int32_t kStop = 0x400F;
// $21 is binary 100001: bit 0 lights LED1 and bit 5 lights LED6.
const std::vector<bool> kLed1And6 = {true, false, false, false, false, true};
const QString kHi = QString(21, '-') + "HI";

TEST_F(FullRun, RunShowsTheOutputUntilReset) {
    Seen seen;
    // Once the program reaches its self-jump, the panel is captured mid-run and Reset ends the run
    // loop, so press("Run") returns.
    const WhenTrue looping([&] { return machine().cpu.program_counter == kStop; },
                           [&] {
                               seen = look();
                               press("Reset");
                           });
    press("Run");
    EXPECT_FALSE(machine().in_run_loop());
    EXPECT_EQ(seen.display, kHi);
    EXPECT_EQ(seen.leds, kLed1And6);
    EXPECT_EQ(seen.mode, "RUN");
    EXPECT_EQ(seen.pc, "$400F");
    EXPECT_EQ(main().mode_status(), "RESET");
    EXPECT_EQ(machine().status.run_sub_state, RunSubState::AfterReset);
    // Back in the event loop the register window catches up with the reset by itself.
    const auto* pc = main().register_window()->findChild<QLabel*>("PC_display");
    // The snapshot showed $400F during the run; the label reaches $0000 only after the event loop
    // runs, so the wait is bounded by kPatienceMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pc->text() == "$0000"; }, kPatienceMs));
}

TEST_F(FullRun, StepsFollowOneInstructionAtATime) {
    std::vector<Seen> after_step;
    // The callback returns whether to keep stepping, so exactly six steps run the program up to
    // its JMP.
    step_while([&](int) {
        after_step.push_back(look());
        return after_step.size() < 6;
    });
    ASSERT_EQ(after_step.size(), 6u);
    EXPECT_EQ(after_step[0].pc, "$4002");
    EXPECT_EQ(after_step[1].display, QString(22, '-') + "H");
    EXPECT_EQ(after_step[3].display, kHi);
    // The LED store is the sixth instruction, so after four steps the LEDs still show power-on.
    EXPECT_EQ(after_step[3].leds, std::vector<bool>(6, true)); // still lit from power-on
    EXPECT_EQ(after_step[5].leds, kLed1And6);
    EXPECT_EQ(after_step[5].pc, "$400F");
    EXPECT_EQ(after_step[5].mode, "STEP");
}

TEST_F(FullRun, RunAndStepDuringTheRunDoNotNestALoop) {
    int nested_presses = 0;
    // This fires on the first check that sees the run loop; Step and Run pressed then must not
    // start a loop inside the running one.
    const WhenTrue running([&] { return machine().in_run_loop(); },
                           [&] {
                               press("Step");
                               press("Run");
                               ++nested_presses;
                           });
    // The loop goes on in RUN after the presses, until Reset.
    const WhenTrue ran_on(
        [&] { return nested_presses == 1 && machine().cpu.program_counter == kStop; },
        [&] { press("Reset"); });
    press("Run");
    EXPECT_EQ(nested_presses, 1);
    EXPECT_FALSE(machine().in_run_loop());
}

TEST_F(FullRun, ClosingTheMainWindowEndsTheRunFirst) {
    // Closing mid-run must end the run loop before the window goes, and both tool windows' open
    // counts fall to zero.
    const WhenTrue running([&] { return machine().in_run_loop(); }, [&] { main().close(); });
    press("Run");
    EXPECT_FALSE(machine().in_run_loop());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main().isVisible(); }, kPatienceMs));
    EXPECT_EQ(machine().windows.register_display_open, 0);
    EXPECT_EQ(machine().windows.ioport_window_open, 0);
}

TEST_F(FullRun, SwitchingOffEndsTheRun) {
    const WhenTrue running([&] { return machine().in_run_loop(); }, [&] { press("Power"); });
    press("Run");
    EXPECT_FALSE(machine().in_run_loop());
    EXPECT_EQ(main().mode_status(), "POWER_OFF");
    // Switching off blanks the display to a single space.
    EXPECT_EQ(panel().display_text(), " ");
}

// The first example that ships: assembled by the assembler library into its RAM image, loaded
// through the Load RAM dialog and run until it halts.
TEST_F(ShellTest, ShippedExampleRunsToItsGreeting) {
    ASSERT_NO_FATAL_FAILURE(load_shipped_example("display_and_leds"));

    QString display;
    std::vector<bool> leds;
    // Its last output lights all six LEDs before its HALT.
    const WhenTrue halted([&] { return value(kStatusLedPort) == 0x3F; },
                          [&] {
                              display = panel().display_text();
                              for (int led = 1; led <= kStatusLedCount; ++led) {
                                  leds.push_back(panel().led_lit(led));
                              }
                              press("Reset");
                          });
    end_a_runaway_run();
    press("Run");
    // The greeting is padded with nine spaces to the display's 23 characters.
    EXPECT_EQ(display, QString(9, ' ') + "HELLO TALLYRIG");
    EXPECT_EQ(leds, std::vector<bool>(6, true));
}

} // namespace
} // namespace tallyrig::testing
