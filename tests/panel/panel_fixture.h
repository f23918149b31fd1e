// A front panel on a test machine. The interface records what the machine says and hands the
// display, LED and key-look calls on to the panel and the workbench drivers on to the workbench,
// as the shell's interface does.
#pragma once

#include "panel/calculator.h"
#include "panel/devices/device_tables.h"
#include "panel/devices/text_terminal.h"
#include "panel/devices/workbench_devices.h"
#include "panel/panel_interface.h"
#include "tests/panel/screen_recorder.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/temp_install.h"

#include <gtest/gtest.h>
#include <memory>

namespace tallyrig::testing {

class PanelUserInterface : public Recording<PanelInterface> {
public:
    Calculator* panel = nullptr;

protected:
    Calculator* front_panel() override { return panel; }
};

class PanelTest : public ::testing::Test, public BasicTestMachine<PanelUserInterface> {
protected:
    void SetUp() override {
        panel = std::make_unique<Calculator>(machine, buttons, root.folders, devices, terminal,
                                             workbench);
        ui.panel = panel.get();
        ui.attach_workbench(&workbench);
    }
    void TearDown() override {
        ui.panel = nullptr;
        ui.attach_workbench(nullptr);
    }

    void press(const char* command) { panel->command_pass(command); }

    TempInstall root{"Newbuttons.ini"};
    ButtonDefinitions buttons;
    DeviceTables devices;
    ScreenRecorder screen; // the terminal's window
    TextTerminal terminal{screen};
    WorkbenchDevices workbench{machine, devices};
    std::unique_ptr<Calculator> panel;
};

// Opcodes of the test programs: LDA #n, STA [nnnn], JMP [nnnn].
inline constexpr int32_t kLdaImmediate = 0x90;
inline constexpr int32_t kStaAbsolute = 0x99;
inline constexpr int32_t kJmpAbsolute = 0xC1;

// A panel whose programs run: user_yield stands for the user between instructions, and a
// runaway loop is switched off so that no test spins for ever.
class RunningPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ui.on_yield = [this] {
            if (user_yield) {
                user_yield();
            }
            if (ui.yields > 2'000'000) {
                machine.power_down();
            }
        };
    }

    std::function<void()> user_yield;
};

} // namespace tallyrig::testing
