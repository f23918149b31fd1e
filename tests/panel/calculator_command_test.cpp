/*
 * Tests for the calculator panel, driven through the fixture's `press` commands and real Qt mouse
 * and keyboard events. Each test checks the machine's CPU and status, the panel's key colours,
 * LEDs and display, and the UI calls recorded as strings in `ui.calls`. Programs run inside the
 * run loop, which the tests steer through two hooks. `ui.wait_actions` are queued actions taken by
 * successive waits, and `user_yield` runs on every yield. Many tests clear `ui.calls` just before
 * the press under test, so that the recorded calls and counts come only from that press.
 */
#include "core/text_helpers.h"
#include "tests/panel/panel_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string_view>

namespace tallyrig::testing {
namespace {

// Display text expected right after power-on; the Run test's expected 21 dashes plus "AB" is also
// 23 characters long.
const std::string kDashes(23, '-');

class CalculatorCommands : public RunningPanelTest {
protected:
    // Whether `call` comes after `earlier` in the recorded calls.
    bool called_after(const std::string& earlier, const std::string& call) const {
        // Only the first occurrence of `earlier` counts, and the second search starts at it, so a
        // matching `call` recorded before it is ignored.
        const auto first = std::find(ui.calls.begin(), ui.calls.end(), earlier);
        // When `call` equals `earlier`, the second search finds `earlier` itself and the result is
        // true.
        return first != ui.calls.end() && std::find(first, ui.calls.end(), call) != ui.calls.end();
    }
    std::string display() const { return panel->display_text().toStdString(); }
    // Checks the caption colours of Reset, Step and Run in that order; most tests use it to see
    // which of the three is lit red.
    void expect_keys(uint32_t reset, uint32_t step, uint32_t run) {
        EXPECT_EQ(panel->key_caption_colour(PanelKey::Reset), reset);
        EXPECT_EQ(panel->key_caption_colour(PanelKey::Step), step);
        EXPECT_EQ(panel->key_caption_colour(PanelKey::Run), run);
    }
    // With both windows open, the power-on and reset paths make their walker and I/O-port refresh
    // calls, so the tests can observe them.
    void open_walker_and_ports() {
        machine.window_opened(MachineWindow::MemoryWalker, true);
        machine.window_opened(MachineWindow::IoPort, true);
    }
};

TEST_F(CalculatorCommands, CreatingThePanelLabelsTheKeysAndSwitchesTheLedsOff) {
    // The counter is 1 while the panel exists and drops back to 0 once it is closed, so it shows
    // the definitions are held only for the panel's life.
    EXPECT_EQ(buttons.calculator_loaded, 1);
    EXPECT_EQ(panel->programmable_key(1)->text(), "0");
    EXPECT_EQ(panel->programmable_key(61)->text(), "CLEAR");
    EXPECT_EQ(panel->programmable_key(61)->toolTip(), "CLEAR key (code $10)");
    EXPECT_EQ(panel->programmable_key_colour(61), 0xFF0000u); // blue, a control key
    EXPECT_EQ(panel->programmable_key_colour(25), 0xFFu);     // red "+"
    for (int led = 1; led <= 6; ++led) {
        EXPECT_FALSE(panel->led_lit(led));
    }
    EXPECT_EQ(panel->function_key(PanelKey::Power)->text(), "On/Off");
    EXPECT_EQ(machine.status.power_on, 0);
    panel->close();
    EXPECT_EQ(buttons.calculator_loaded, 0);
}

TEST_F(CalculatorCommands, CreatingThePanelDoesNotYield) {
    // A command handled in a yield could otherwise build a second panel before the first is
    // stored by its owner.
    const int before = ui.yields;
    // Built directly rather than through the fixture, so the yield count brackets only this
    // constructor.
    Calculator second(machine, buttons, root.folders, devices, terminal, workbench);
    EXPECT_EQ(ui.yields, before);
    for (int led = 1; led <= kStatusLedCount; ++led) {
        EXPECT_EQ(second.led_colour(led), kLedDark) << led;
    }
}

// With an empty install and blank definitions, every one of the 70 keys has an empty caption and
// colour 0, with no fallback labels.
TEST_F(CalculatorCommands, MissingKeyFileLabelsFromTheTableAsItIs) {
    TempInstall empty;
    ButtonDefinitions blank;
    Calculator bare(machine, blank, empty.folders, devices, terminal, workbench);
    for (int n = 1; n <= 70; ++n) {
        EXPECT_TRUE(bare.programmable_key(n)->text().isEmpty());
        EXPECT_EQ(bare.programmable_key_colour(n), 0u);
    }
}

TEST_F(CalculatorCommands, ControlsSitAtTheirPlaces) {
    // Twips at 15 to the pixel.
    EXPECT_EQ(panel->programmable_key(1)->geometry(), QRect(24, 272, 33, 33));
    // Key 1 sits at (24, 272) and key 30 at (224, 112), a 6 by 5 grid with a 40-pixel pitch: 200 =
    // 5 × 40 across and 160 = 4 × 40 up, so key 30 is top right.
    EXPECT_EQ(panel->programmable_key(30)->geometry(), QRect(224, 112, 33, 33));
    // Keys 31 to 60 repeat that grid 280 pixels to the right: 304 − 24 = 280 and 504 − 224 = 280.
    EXPECT_EQ(panel->programmable_key(31)->geometry(), QRect(304, 272, 33, 33));
    EXPECT_EQ(panel->programmable_key(60)->geometry(), QRect(504, 112, 33, 33));
    EXPECT_EQ(panel->programmable_key(61)->geometry(), QRect(32, 80, 57, 25));
    EXPECT_EQ(panel->programmable_key(70)->geometry(), QRect(472, 80, 57, 25));
    EXPECT_EQ(panel->programmable_key(67)->geometry(), QRect(288, 312, 57, 33));
    EXPECT_EQ(panel->programmable_key(65)->geometry(), QRect(480, 312, 57, 33));
    EXPECT_EQ(panel->function_key(PanelKey::Run)->geometry(), QRect(216, 312, 57, 33));
    const auto* led1 = panel->findChild<QWidget*>("LED1");
    const auto* led6 = panel->findChild<QWidget*>("LED6");
    ASSERT_TRUE(led1 && led6);
    EXPECT_EQ(led1->geometry(), QRect(448, 88, 17, 17));
    EXPECT_EQ(led6->geometry(), QRect(8, 88, 17, 17));
    const auto* display = panel->findChild<QWidget*>("Main_Display");
    ASSERT_TRUE(display);
    // Bold typewriter letters, as large as a full display of the widest of them lets them be
    // in the box (less the two pixels a line edit keeps each side), whichever face the
    // machine's fonts give.
    const QFont font = display->font();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_EQ(font.styleHint(), QFont::TypeWriter);
    // Measures a full display of the widest letter at a given point size, so the check does not
    // depend on which face the system supplies.
    const auto full_display_width = [&](qreal points) {
        QFont sized = font;
        sized.setPointSizeF(points);
        return QFontMetrics(sized).horizontalAdvance(QString(kDisplayWidth, 'W'));
    };
    // The box width less two pixels on each side of the line edit.
    const int room = display->width() - 4;
    // The size is capped at 27.75 points, and the text must fit at the chosen size.
    EXPECT_LE(font.pointSizeF(), 27.75);
    EXPECT_LE(full_display_width(font.pointSizeF()), room);
    // Below the cap, a quarter point more must overflow, so the chosen size is within a quarter
    // point of the largest that fits.
    if (font.pointSizeF() < 27.75) {
        EXPECT_GT(full_display_width(font.pointSizeF() + 0.25), room) << font.pointSizeF();
    }
}

// Tab walks the keys as they are read: row by row from the top, each from left to right.
TEST_F(CalculatorCommands, TabWalksTheKeysInReadingOrder) {
    // Expected focus order, built from object names in the order the walk below should visit them.
    std::vector<std::string> expected;
    const auto add = [&](int first, int count) {
        for (int n = first; n < first + count; ++n) {
            expected.push_back(panel->programmable_key(n)->objectName().toStdString());
        }
    };
    // The top row of control keys comes first: 61 to 63, then 68 to 70.
    add(61, 3);
    add(68, 3);
    // Each grid row gives six keys from the left block, then the six keys 30 numbers higher from
    // the right block. For row 25 that is keys 25 to 30, then 55 to 60.
    for (const int row : {25, 19, 13, 7, 1}) { // square keys, top row first
        add(row, 6);
        add(row + 30, 6);
    }
    // The four function keys follow the grids, then the last four control keys in the order 67,
    // 66, 64, 65.
    for (const PanelKey key : {PanelKey::Power, PanelKey::Reset, PanelKey::Step, PanelKey::Run}) {
        expected.push_back(panel->function_key(key)->objectName().toStdString());
    }
    for (const int n : {67, 66, 64, 65}) {
        add(n, 1);
    }

    // The window has to be active before `focusWidget` reports the focused key and Tab presses
    // reach it.
    panel->show();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    panel->programmable_key(61)->setFocus(Qt::TabFocusReason);
    std::vector<std::string> walked;
    // The loop runs one step more than the expected list, so the last Tab must wrap focus back to
    // the first key.
    for (std::size_t n = 0; n <= expected.size(); ++n) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        walked.push_back(focused->objectName().toStdString());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    expected.push_back(expected.front()); // and round again
    EXPECT_EQ(walked, expected);
}

TEST_F(CalculatorCommands, SwitchingOnResetsTheMachineAndLightsThePanel) {
    open_walker_and_ports();
    // Nonzero CPU and memory state is set up first, so each check below shows that power-on zeroed
    // it.
    value(0x4000) = 0x12;
    machine.cpu.program_counter = 0x4321;
    machine.cpu.accumulator = 5;
    machine.cpu.flag_c = machine.cpu.interrupt_request = 1;
    machine.cpu.jsr_depth = 3;
    machine.cpu.stack_pointer_loaded = kTrue;
    press("Power");
    EXPECT_EQ(machine.cpu.program_counter, 0);
    EXPECT_EQ(machine.cpu.accumulator, 0);
    EXPECT_EQ(machine.cpu.flag_c, 0);
    EXPECT_EQ(machine.cpu.interrupt_request, 0);
    EXPECT_EQ(machine.cpu.jsr_depth, 0);
    EXPECT_EQ(machine.cpu.stack_pointer_loaded, 0);
    EXPECT_EQ(machine.status.power_on, 1);
    EXPECT_EQ(panel->power_switch_state(), 1);
    EXPECT_EQ(machine.status.machine_mode, MachineMode::Reset);
    EXPECT_EQ(machine.status.run_sub_state, RunSubState::AfterReset);
    EXPECT_EQ(value(kKeypadPort), 255);
    // After power-on the cell reads 256, a value no single byte can hold.
    EXPECT_EQ(value(0x4000), 256);
    EXPECT_EQ(display(), kDashes);
    for (int led = 1; led <= 6; ++led) {
        EXPECT_TRUE(panel->led_lit(led));
    }
    EXPECT_EQ(panel->key_caption_colour(PanelKey::Power), kColourDarkGreen);
    expect_keys(kColourRed, kColourDarkRed, kColourDarkRed);
    EXPECT_TRUE(ui.called("show_mode_status"));
    // 16777215 is 0xFFFFFF; the recorded calls write their numbers in decimal.
    EXPECT_TRUE(ui.called("walker_colour 16777215"));
    // 16384 is 0x4000, the address the walker is refreshed from.
    EXPECT_TRUE(ui.called("update_memory_walker 16384 250"));
    EXPECT_TRUE(ui.called("walker_refresh"));
    // The CPU reset refreshes the I/O port window before the mode is RESET; the power-on
    // refreshes it again once it is.
    EXPECT_TRUE(called_after("show_mode_status", "update_ioport_display"));
}

// With neither window open, power-on still shows the mode status but makes no walker refresh and
// no second I/O-port refresh.
TEST_F(CalculatorCommands, SwitchingOnWithTheWindowsClosedLeavesThemAlone) {
    press("Power");
    EXPECT_FALSE(ui.called("walker_colour 16777215"));
    EXPECT_FALSE(ui.called("walker_refresh"));
    EXPECT_FALSE(called_after("show_mode_status", "update_ioport_display"));
}

TEST_F(CalculatorCommands, SwitchingOffClearsBreakpointsBlanksAndBlackensTheKeys) {
    press("Power");
    // Breakpoints and memory contents are set while the power is on, so the second press can be
    // seen clearing them.
    machine.window_opened(MachineWindow::MemoryWalker, true);
    machine.set_breakpoint(0x4005, true);
    machine.set_breakpoint(0x0010, true);
    load(0x4000, {0x12, 0x34});
    value(0xFFFF) = 0x56;
    // Cleared so the count below includes only the walker calls made by switching off.
    ui.calls.clear();
    press("Power");
    EXPECT_EQ(value(0x4000), kUndefinedValue);
    EXPECT_EQ(value(0x4001), kUndefinedValue);
    EXPECT_EQ(value(0xFFFF), kUndefinedValue);
    EXPECT_EQ(machine.status.power_on, 0);
    EXPECT_EQ(panel->power_switch_state(), 0);
    EXPECT_EQ(machine.status.machine_mode, MachineMode::PowerOff);
    EXPECT_EQ(machine.memory_cells[0x4005].breakpoint, 0);
    EXPECT_EQ(machine.memory_cells[0x0010].breakpoint, 0);
    EXPECT_EQ(display(), " ");
    for (int led = 1; led <= 6; ++led) {
        EXPECT_FALSE(panel->led_lit(led));
    }
    for (PanelKey key : {PanelKey::Power, PanelKey::Reset, PanelKey::Step, PanelKey::Run}) {
        EXPECT_EQ(panel->key_caption_colour(key), 0u);
        EXPECT_TRUE(panel->key_enabled(key));
    }
    EXPECT_TRUE(ui.called("walker_colour " + std::to_string(0xE0E0E0)));
    // Counts walker text calls that blank a cell. One per address from 0 to 0xFFFF gives 65536.
    const auto cleared = std::count_if(ui.calls.begin(), ui.calls.end(), [](const std::string& c) {
        return c.rfind("walker_text ", 0) == 0 && c.find(" 0 ''") != std::string::npos;
    });
    EXPECT_EQ(cleared, 65536);
}

// With the power off, Reset only darkens the LEDs. The mode stays None, the state before any
// power-on, rather than PowerOff, which only switching off sets.
TEST_F(CalculatorCommands, ResetWithThePowerOffOnlySwitchesTheLedsOff) {
    panel->leds_all_on();
    press("Reset");
    for (int led = 1; led <= 6; ++led) {
        EXPECT_FALSE(panel->led_lit(led));
    }
    EXPECT_EQ(machine.status.machine_mode, MachineMode::None);
    expect_keys(0, 0, 0);
}

TEST_F(CalculatorCommands, StepAndRunWithThePowerOffDoNothing) {
    // With the power off, neither command changes the mode, the program counter or the key
    // colours, and Run stays enabled.
    for (const char* command : {"Step", "Run"}) {
        press(command);
        EXPECT_EQ(machine.status.machine_mode, MachineMode::None) << command;
        EXPECT_EQ(machine.cpu.program_counter, 0) << command;
        expect_keys(0, 0, 0);
        EXPECT_TRUE(panel->key_enabled(PanelKey::Run));
    }
}

TEST_F(CalculatorCommands, ResetWithThePowerOnRedsTheResetKey) {
    press("Power");
    open_walker_and_ports();
    // The keypad port and the Run key are changed first, so the checks show that Reset restores
    // 255 and enables Run again.
    value(kKeypadPort) = 7;
    panel->set_key_enabled(PanelKey::Run, false);
    ui.calls.clear();
    press("Reset");
    EXPECT_EQ(machine.status.machine_mode, MachineMode::Reset);
    expect_keys(kColourRed, kColourDarkRed, kColourDarkRed);
    EXPECT_TRUE(panel->key_enabled(PanelKey::Run));
    EXPECT_TRUE(panel->key_enabled(PanelKey::Step));
    EXPECT_EQ(value(kKeypadPort), 255);
    EXPECT_TRUE(ui.called("walker_colour 16777215"));
    // The walker is scrolled to 16384, which is 0x4000.
    EXPECT_TRUE(ui.called("walker_top 16384"));
    EXPECT_TRUE(ui.called("update_memory_walker 16384 300"));
}

// What Step and Run do to the walker, seen from inside the wait after a first step, before
// the run loop acts on the new mode.
TEST_F(CalculatorCommands, StepAndRunGreyTheWalkerAndStepShowsWhereItGoesOn) {
    press("Power");
    // Three two-byte immediate loads starting at 0x4000. After one step the next instruction is at
    // 0x4002, which is 16386 in the walker calls.
    load(0x4000, {kLdaImmediate, 1, kLdaImmediate, 2, kLdaImmediate, 3});
    machine.window_opened(MachineWindow::MemoryWalker, true);
    const std::string grey = "walker_colour " + std::to_string(0xE0E0E0);
    // The two queued actions run in the first and second waits: Step while stopped after the first
    // step, then Run.
    ui.wait_actions.push_back([&] {
        ui.calls.clear();
        panel->set_key_enabled(PanelKey::Reset, false);
        press("Step");
        EXPECT_TRUE(panel->key_enabled(PanelKey::Reset));
        // A step made from inside a wait produces exactly the grey walker colour, the scroll and
        // the refresh, and no other call.
        EXPECT_EQ(ui.calls, (std::vector<std::string>{grey, "walker_top 16386",
                                                      "update_memory_walker 16386 250"}));
        expect_keys(kColourDarkRed, kColourRed, kColourDarkRed);
    });
    ui.wait_actions.push_back([&] {
        ui.calls.clear();
        panel->set_key_enabled(PanelKey::Reset, false);
        press("Run");
        EXPECT_TRUE(panel->key_enabled(PanelKey::Reset));
        // Run only greys the walker and moves nothing.
        EXPECT_EQ(ui.calls, std::vector<std::string>{grey});
        expect_keys(kColourDarkRed, kColourDarkRed, kColourRed);
        // Reset inside the same wait ends the loop before Run executes anything, so the outer
        // press returns after two waits.
        press("Reset");
    });
    press("Step");
    EXPECT_EQ(ui.waits, 2);
    EXPECT_FALSE(machine.in_run_loop());
}

TEST_F(CalculatorCommands, FirstStepEntersTheLoopAtTheProgramStartAndLaterStepsOnlyStep) {
    press("Power");
    load(0x4000, {kLdaImmediate, 1, kLdaImmediate, 2, kLdaImmediate, 3});
    // The first wait comes after one instruction: the accumulator holds 1 from the first load.
    ui.wait_actions.push_back([this] {
        EXPECT_EQ(machine.cpu.accumulator, 1);
        EXPECT_TRUE(machine.in_run_loop());
        expect_keys(kColourDarkRed, kColourRed, kColourDarkRed);
        press("Step");
    });
    ui.wait_actions.push_back([this] {
        EXPECT_EQ(machine.cpu.accumulator, 2);
        // Two two-byte loads have run, so the program counter stands at 0x4004.
        EXPECT_EQ(machine.cpu.program_counter, 0x4004);
        press("Reset");
    });
    // Step starts the loop and returns only once the Reset in the second action has ended it.
    press("Step");
    EXPECT_FALSE(machine.in_run_loop());
    EXPECT_EQ(ui.waits, 2);
    EXPECT_EQ(machine.status.run_sub_state, RunSubState::AfterReset);
    EXPECT_EQ(machine.status.machine_mode, MachineMode::Reset);
}

// Step pressed in the first yield of the IDLE wait, where the wait shows its own STEP.
TEST_F(CalculatorCommands, StepDuringTheIdleWaitsFirstYieldStepsAgain) {
    press("Power");
    load(0x4000, {kLdaImmediate, 1, kLdaImmediate, 2, kLdaImmediate, 3});
    int presses = 0;
    // Presses Step once, on a yield while the first step has stopped with the accumulator at 1,
    // which is before the IDLE wait takes its first action.
    user_yield = [&] {
        if (presses == 0 && machine.cpu.accumulator == 1 &&
            machine.status.run_sub_state == RunSubState::Stopped) {
            ++presses;
            press("Step");
        }
    };
    ui.wait_actions.push_back([this] {
        // The wait's first action already sees the second load's result, so the press made in the
        // yield produced a step without a wait of its own.
        EXPECT_EQ(machine.cpu.accumulator, 2); // the press stepped without a wait
        press("Reset");
    });
    press("Step");
    EXPECT_EQ(presses, 1);
    // Only one wait happened in all, the one whose action pressed Reset.
    EXPECT_EQ(ui.waits, 1);
}

// Step or Run pressed while the first step after a reset runs: the press takes effect in the
// loop that is running, which starts no second loop.
TEST_F(CalculatorCommands, StepOrRunDuringTheFirstStepTakesEffect) {
    for (const char* again : {"Step", "Run"}) {
        SCOPED_TRACE(again);
        // Power is pressed only on the first pass; the second pass starts with it still on.
        if (machine.status.power_on == 0) {
            press("Power");
        }
        // Load 1, store it to the cell checked at 0x5000, then jump to 0. The jump to 0 resets the
        // machine and ends the loop.
        load(0x4000, {kLdaImmediate, 1, kStaAbsolute, 0x50, 0x00, kJmpAbsolute, 0, 0});
        // Cleared so a 1 there can only come from this pass's store.
        machine.memory_cells[0x5000].value = 0;
        const bool run = std::string_view(again) == "Run";
        int presses = 0;
        // Presses once, while the first step is still in the loop in its after-reset state, then
        // checks Reset is re-enabled and only the pressed key is lit. Run also disables Run.
        user_yield = [&] {
            if (presses == 0 && machine.in_run_loop() &&
                machine.status.run_sub_state == RunSubState::AfterReset) {
                ++presses;
                panel->set_key_enabled(PanelKey::Reset, false);
                press(again);
                EXPECT_TRUE(panel->key_enabled(PanelKey::Reset));
                EXPECT_EQ(panel->key_enabled(PanelKey::Run), !run);
                expect_keys(kColourDarkRed, run ? kColourDarkRed : kColourRed,
                            run ? kColourRed : kColourDarkRed);
            }
        };
        // Step waits after one instruction; Run goes on to the store and the jump to 0.
        ui.wait_actions.push_back([this] {
            EXPECT_EQ(machine.cpu.accumulator, 1);
            press("Reset");
        });
        // Waits are counted from here, since earlier passes have already added to `ui.waits`.
        const int waits = ui.waits;
        press("Step");
        EXPECT_EQ(presses, 1);
        // Step stops once and its wait presses Reset. Run reaches the store and the jump to 0
        // without any wait.
        EXPECT_EQ(ui.waits - waits, run ? 0 : 1);
        EXPECT_EQ(machine.memory_cells[0x5000].value, run ? 1 : 0);
        EXPECT_FALSE(machine.in_run_loop());
        // Run never consumes its queued action, so the queue is emptied before the next pass.
        ui.wait_actions.clear();
    }
}

// A press during the yields of a loop leaving for a reset, before the CPU is reset and after:
// the loop starts again from the program start once it has ended.
TEST_F(CalculatorCommands, StepOrRunWhileTheLoopLeavesForAResetStartsItAgain) {
    for (const char* again : {"Step", "Run"}) {
        // The press is made either at the loop's Stopped yield, before the CPU is reset, or at its
        // AfterReset yield, after it.
        for (const RunSubState exit_state : {RunSubState::Stopped, RunSubState::AfterReset}) {
            SCOPED_TRACE(std::string(again) +
                         (exit_state == RunSubState::Stopped ? " early" : " last"));
            if (machine.status.power_on == 0) {
                press("Power");
            }
            load(0x4000, {kLdaImmediate, 1, kStaAbsolute, 0x50, 0x00, kJmpAbsolute, 0, 0});
            const bool run = std::string_view(again) == "Run";
            int presses = 0;
            user_yield = [&] {
                // Fires only while the loop is still running with the mode already set to Reset,
                // that is, while it is leaving.
                if (presses == 0 && machine.in_run_loop() &&
                    machine.status.machine_mode == MachineMode::Reset &&
                    machine.status.run_sub_state == exit_state) {
                    ++presses;
                    // Cleared here so the check on this cell reflects only the run the press
                    // restarts.
                    machine.memory_cells[0x5000].value = 0;
                    press(again);
                    // The press sets the new mode at once, even while the old loop is still
                    // unwinding.
                    EXPECT_EQ(machine.status.machine_mode,
                              run ? MachineMode::Run : MachineMode::Step);
                }
            };
            ui.wait_actions.push_back([this] { press("Reset"); }); // after the first step
            ui.wait_actions.push_back([this] {                     // after the press's step
                // After the restart, one step from the program start has run the first load, so
                // the program counter is 0x4002 and the accumulator is 1.
                EXPECT_EQ(machine.cpu.program_counter, 0x4002);
                EXPECT_EQ(machine.cpu.accumulator, 1);
                press("Reset");
            });
            const int waits = ui.waits;
            press("Step");
            // Removed so that no later yield calls a hook that still holds references to this
            // pass's local variables.
            user_yield = nullptr;
            EXPECT_EQ(presses, 1);
            // Step waits twice: once after the first step and once after the restarted step. Run
            // waits only the first time, then reaches the jump to 0.
            EXPECT_EQ(ui.waits - waits, run ? 1 : 2);
            EXPECT_EQ(machine.memory_cells[0x5000].value, run ? 1 : 0);
            EXPECT_FALSE(machine.in_run_loop());
            EXPECT_EQ(machine.status.machine_mode, MachineMode::Reset);
            ui.wait_actions.clear();
        }
    }
}

TEST_F(CalculatorCommands, RunDisablesRunAndShowsTheProgramsOutput) {
    press("Power");
    load(0x4000, {kLdaImmediate, 'A', kStaAbsolute, 0xF0, 0x31, kLdaImmediate, 'B', kStaAbsolute,
                  0xF0, 0x31, kLdaImmediate, 0x21, kStaAbsolute, 0xF0, 0x32, kJmpAbsolute, 0, 0});
    bool run_disabled_while_running = false;
    // Records whether Run was disabled during a yield inside the loop; the last yield in the loop
    // decides the result.
    user_yield = [&] {
        if (machine.in_run_loop()) {
            run_disabled_while_running = !panel->key_enabled(PanelKey::Run);
        }
    };
    press("Run");
    EXPECT_TRUE(run_disabled_while_running);
    EXPECT_FALSE(machine.in_run_loop());
    EXPECT_EQ(machine.status.machine_mode, MachineMode::Reset); // the jump to 0 resets
    // The program's two stored letters appear at the right end of the 23-character display, after
    // 21 dashes.
    EXPECT_EQ(display(), std::string(21, '-') + "AB");
    EXPECT_TRUE(panel->led_lit(1));
    EXPECT_TRUE(panel->led_lit(6));
    for (int led = 2; led <= 5; ++led) {
        EXPECT_FALSE(panel->led_lit(led));
    }
}

TEST_F(CalculatorCommands, ResetOrPowerOffWhileRunningEndsTheLoop) {
    for (const char* stop : {"Reset", "Power"}) {
        SCOPED_TRACE(stop);
        if (machine.status.power_on == 0) {
            press("Power");
        }
        // A jump to its own address, so the loop never ends without a press.
        load(0x4000, {kJmpAbsolute, 0x40, 0x00});
        int yields = 0;
        user_yield = [&] {
            // Presses Reset or Power on the 500th yield. The check below requires fewer than 1000
            // yields in all, so the loop must end soon after the press.
            if (++yields == 500) {
                press(stop);
            }
        };
        press("Run");
        user_yield = nullptr;
        EXPECT_FALSE(machine.in_run_loop());
        EXPECT_GE(yields, 500);
        EXPECT_LT(yields, 1000);
    }
    // The second pass stopped the loop by switching the power off, so the machine ends in
    // PowerOff.
    EXPECT_EQ(machine.status.machine_mode, MachineMode::PowerOff);
}

TEST_F(CalculatorCommands, ProgrammableKeysWithThePowerOffOnlyComplain) {
    // Every one of the 70 keys is pressed with the power off. Each one leaves the keypad port at
    // 77 and adds one message box.
    for (int n = 1; n <= 70; ++n) {
        value(kKeypadPort) = 77;
        press(std::to_string(n).c_str());
        EXPECT_EQ(value(kKeypadPort), 77) << n;
    }
    ASSERT_EQ(ui.boxes.size(), 70u);
    for (const RecordedBox& box : ui.boxes) {
        EXPECT_EQ(box.text, "You need to load and run a program for the buttons to work");
        EXPECT_EQ(box.title, "Tallyrig Error");
        EXPECT_EQ(box.icon, MessageIcon::Information);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
    }
}

TEST_F(CalculatorCommands, ProgrammableKeysStoreTheirCodeInTheKeypadPort) {
    press("Power");
    for (int n = 1; n <= 70; ++n) {
        press(std::to_string(n).c_str());
        // Each key's definition record is indexed by the key's own number.
        EXPECT_EQ(value(kKeypadPort), buttons.records[static_cast<std::size_t>(n)].code) << n;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CalculatorCommands, KeysElevenToSeventyShowThemselvesInTheIoPortWindow) {
    press("Power");
    machine.window_opened(MachineWindow::IoPort, true);
    buttons.records[12].code = 10;
    // Key 12's code and annotation are replaced. The I/O window shows the code as "$" plus two hex
    // digits, 10 as "$0A", and the annotation with its surrounding spaces trimmed.
    buttons.records[12].annotation = " AB  ";
    press("12");
    EXPECT_EQ(ui.io_button, "$0A");
    EXPECT_EQ(ui.io_annotation, "AB");
    // Key 5 still stores its code, but leaves the I/O window's display unchanged.
    press("5");
    EXPECT_EQ(value(kKeypadPort), buttons.records[5].code);
    EXPECT_EQ(ui.io_button, "$0A");
    EXPECT_EQ(ui.io_annotation, "AB");
    // With the window closed, key 40 no longer updates the display either.
    machine.window_opened(MachineWindow::IoPort, false);
    press("40");
    EXPECT_EQ(ui.io_button, "$0A");
}

TEST_F(CalculatorCommands, KeyCodesBeyondAByteStoreTheirLowByte) {
    press("Power");
    // 0x141 stores 0x41 and −1 stores 0xFF: only the low eight bits reach the port.
    buttons.records[33].code = 0x141;
    buttons.records[34].code = -1;
    press("33");
    EXPECT_EQ(value(kKeypadPort), 0x41);
    press("34");
    EXPECT_EQ(value(kKeypadPort), 0xFF);
}

TEST_F(CalculatorCommands, OtherCommandTextsAreIgnored) {
    press("Power");
    value(kKeypadPort) = 99;
    const auto calls = ui.calls.size();
    // Commands must match exactly. Changed case, empty text, numbers outside 1 to 70, leading
    // zeros, spaces and signs all do nothing, not even a recorded call.
    for (const char* text : {"power", "POWER", "", "0", "71", "01", " 1", "1 ", "+1", "Apply"}) {
        press(text);
    }
    EXPECT_EQ(value(kKeypadPort), 99);
    EXPECT_EQ(ui.calls.size(), calls);
    EXPECT_EQ(machine.status.power_on, 1);
}

TEST_F(CalculatorCommands, ClicksPassTheKeysCommands) {
    panel->show();
    QTest::mouseClick(panel->function_key(PanelKey::Power), Qt::LeftButton);
    EXPECT_EQ(machine.status.power_on, 1);
    QTest::mouseClick(panel->programmable_key(61), Qt::LeftButton);
    EXPECT_EQ(value(kKeypadPort), buttons.records[61].code);
    // The left click reached the key's command without opening its editor.
    EXPECT_EQ(buttons.edit_button_index, 0); // a left click opens no editor
    QTest::mouseClick(panel->function_key(PanelKey::Reset), Qt::LeftButton);
    // The Reset command sets the keypad port back to 255.
    EXPECT_EQ(value(kKeypadPort), 255);
}

// Sends a mouse event at (5, 5) inside the target, with its matching global position, and returns
// only after the handler has run. `held` gives the buttons held during the event, so a move can
// carry a held right button.
void send_mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF inside(5, 5);
    QMouseEvent event(type, inside, target->mapToGlobal(inside), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(CalculatorCommands, RightButtonOpensTheKeyEditor) {
    panel->show();
    send_mouse(panel->programmable_key(12), QEvent::MouseButtonPress, Qt::RightButton,
               Qt::RightButton);
    EXPECT_EQ(buttons.edit_button_index, 12);
    // A middle-button press opens no editor, so the index stays at 12.
    send_mouse(panel->programmable_key(69), QEvent::MouseButtonPress, Qt::MiddleButton,
               Qt::MiddleButton);
    EXPECT_EQ(buttons.edit_button_index, 12);
    // Key 70 opens its editor on the press like the others, and on a move with the right
    // button held as well.
    send_mouse(panel->programmable_key(70), QEvent::MouseButtonPress, Qt::RightButton,
               Qt::RightButton);
    EXPECT_EQ(buttons.edit_button_index, 70);
    // Opening key 12's editor first means the check below can only pass if the move over key 70
    // reopens 70.
    send_mouse(panel->programmable_key(12), QEvent::MouseButtonPress, Qt::RightButton,
               Qt::RightButton);
    // A move over key 70 with only the left button held leaves the editor index at 12.
    send_mouse(panel->programmable_key(70), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(buttons.edit_button_index, 12);
    send_mouse(panel->programmable_key(70), QEvent::MouseMove, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(buttons.edit_button_index, 70);
    // None of these events was a left click, so the Power key was never pressed and the power
    // stays off.
    EXPECT_EQ(machine.status.power_on, 0); // nothing was clicked
}

} // namespace
} // namespace tallyrig::testing
