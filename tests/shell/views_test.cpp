/*
 * Checks that the register and I/O port windows show what the machine holds, with the power on or
 * off. The Views fixture opens both windows through the same commands the menu dispatches. Each
 * test then sets CPU fields, writes output ports or presses panel keys, and reads the label texts
 * by object name. Mode-status text and desktop beep counts are checked the same way.
 */
#include "panel/devices/text_terminal.h"
#include "shell/views/io_port.h"
#include "shell/views/rdisplay.h"
#include "tests/shell/shell_fixture.h"

#include <QGroupBox>
#include <QLabel>

namespace tallyrig::testing {
namespace {

class Views : public ShellTest {
protected:
    // settle() runs first so queued repaints reach the labels before they are read; findChild on a
    // window that was never opened would dereference null, so callers open it first.
    QString reg(const char* panel) {
        settle();
        return main().register_window()->findChild<QLabel*>(panel)->text();
    }
    QString port(const char* label) {
        settle();
        return main().ioport_window()->findChild<QLabel*>(label)->text();
    }
    // Both windows are opened even where a test reads only one of them.
    void open_both() {
        main().dispatch_command("Display CPU registers");
        main().dispatch_command("IOPort");
    }
};

TEST_F(Views, RegisterPlaceholdersWithThePowerOff) {
    open_both();
    // With the power off every flag label shows "X", each 16-bit register "$XXXX", and the 8-bit
    // ones "$XX".
    for (const char* flag : {"I", "O", "N", "Z", "C"}) {
        EXPECT_EQ(reg(flag), "X") << flag;
    }
    for (const char* word : {"PC_display", "IND_display", "STACK_display", "irrupt"}) {
        EXPECT_EQ(reg(word), "$XXXX") << word;
    }
    EXPECT_EQ(reg("ACC_display"), "$XX");
    EXPECT_EQ(reg("INSTR_display"), "$XX");
}

TEST_F(Views, RegisterValuesWithThePowerOn) {
    open_both();
    press("Power");
    CpuRegisters& cpu = machine().cpu;
    cpu.program_counter = 0x4003;
    cpu.accumulator = 0x0A;
    cpu.instruction_register = 0x90;
    cpu.flag_i = 1;
    cpu.flag_c = 1;
    cpu.index_register = 0x1234;
    cpu.stack_pointer = 0xEFFE;
    cpu.interrupt_vector = 0x4100;
    // The CPU fields are written directly, so the labels change only when this refresh is called.
    app->ui().update_register_display();
    EXPECT_EQ(reg("PC_display"), "$4003");
    EXPECT_EQ(reg("ACC_display"), "$0A");
    EXPECT_EQ(reg("INSTR_display"), "$90");
    EXPECT_EQ(reg("I"), "1");
    EXPECT_EQ(reg("O"), "0");
    EXPECT_EQ(reg("C"), "1");
    // Not loaded yet.
    EXPECT_EQ(reg("IND_display"), "$XXXX");
    EXPECT_EQ(reg("STACK_display"), "$XXXX");
    EXPECT_EQ(reg("irrupt"), "$XXXX");

    // The index, stack and interrupt-vector labels stay on placeholders while the power is on
    // until their loaded flags are set; only then does the same refresh print their values.
    cpu.index_register_loaded = kTrue;
    cpu.stack_pointer_loaded = kTrue;
    cpu.interrupt_vector_loaded = kTrue;
    app->ui().update_register_display();
    EXPECT_EQ(reg("IND_display"), "$1234");
    EXPECT_EQ(reg("STACK_display"), "$EFFE");
    EXPECT_EQ(reg("irrupt"), "$4100");
}

// The window reads the machine as it opens, so $7F shows with no refresh call and no settle.
TEST_F(Views, RegisterWindowOpenedWithThePowerOnShowsValues) {
    press("Power");
    machine().cpu.accumulator = 0x7F;
    main().dispatch_command("Display CPU registers");
    EXPECT_EQ(main().register_window()->findChild<QLabel*>("ACC_display")->text(), "$7F");
}

// A refresh with no register window open must leave it unopened rather than build one.
TEST_F(Views, ClosedRegisterWindowIsNotPainted) {
    app->ui().update_register_display();
    settle();
    EXPECT_EQ(main().register_window(), nullptr);
}

TEST_F(Views, PortWindowHasFourGroupsUnderFourLines) {
    main().dispatch_command("IOPort");
    int lines = 0;
    for (const QFrame* frame : main().ioport_window()->findChildren<QFrame*>()) {
        // Only frames drawn as horizontal lines are counted, so group boxes and other frames do
        // not add to the four.
        lines += frame->frameShape() == QFrame::HLine ? 1 : 0;
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(main().ioport_window()->findChildren<QGroupBox*>().size(), 8);
}

TEST_F(Views, PortPlaceholdersWithThePowerOff) {
    open_both();
    EXPECT_EQ(port("Main_Display"), "$XX");
    EXPECT_EQ(port("Main_Display_character"), "---");
    EXPECT_EQ(port("IO_Button"), "$XX");
    EXPECT_EQ(port("IO_Button_annotation"), "---");
    EXPECT_EQ(port("LED_Display"), "---");
    EXPECT_EQ(port("LED_Display_Binary"), "XXXXXXXX");
}

TEST_F(Views, PortValuesAfterPowerOn) {
    open_both();
    press("Power");
    // Power-on puts $FF on the button port, including the old-button label, and $0 on the LEDs,
    // whose hex label has no leading zero.
    EXPECT_EQ(port("IO_Button"), "$FF");
    EXPECT_EQ(port("LED_Display"), "$0");
    EXPECT_EQ(port("LED_Display_Binary"), "XX000000");
    EXPECT_EQ(port("Old_IO_Button"), "$FF");

    machine().write_output_port(kStatusLedPort, 0x2A);
    app->ui().update_ioport_display();
    EXPECT_EQ(port("LED_Display"), "$2A");
    // 0x2A is 00101010; only its low six bits are drawn, after two fixed X's, so it reads
    // XX101010, and 0xFF gives XX111111.
    EXPECT_EQ(port("LED_Display_Binary"), "XX101010");
    machine().write_output_port(kStatusLedPort, 0xFF);
    app->ui().update_ioport_display();
    EXPECT_EQ(port("LED_Display_Binary"), "XX111111");
}

TEST_F(Views, DisplayPortAndKeysWriteTheirLabels) {
    open_both();
    press("Power");
    machine().write_output_port(kCalculatorDisplayPort, 0x0A);
    // The display port label drops the leading zero ("$A", not "$0A"), unlike the register
    // window's "$0A".
    EXPECT_EQ(port("Main_Display"), "$A");
    EXPECT_EQ(port("Main_Display_character"), "A");

    app->buttons().records[12].code = 0x41;
    // The padded annotation shows trimmed as "CLR".
    app->buttons().records[12].annotation = " CLR ";
    press("12");
    EXPECT_EQ(port("IO_Button"), "$41");
    EXPECT_EQ(port("IO_Button_annotation"), "CLR");
    // Key 5 keeps its own record, and pressing it leaves the annotation from key 12 in place.
    press("5");
    EXPECT_EQ(port("IO_Button_annotation"), "CLR");
    EXPECT_EQ(app->ui().io_button_annotation(), "CLR");
    // Still on: the display labels keep their text through a refresh.
    app->ui().update_ioport_display();
    EXPECT_EQ(port("Main_Display"), "$A");
}

TEST_F(Views, OldButtonKeepsItsTextWithThePowerOff) {
    open_both();
    press("Power");
    // The old-button fields are written straight into the status, so a refresh is needed to show
    // them.
    machine().status.old_io_button_value = 0x41;
    machine().status.old_io_button_annotation = "CLR";
    app->ui().update_ioport_display();
    EXPECT_EQ(port("Old_IO_Button"), "$41");
    press("Power");
    // After power-off the old-button labels keep their text while the live button label falls back
    // to "$XX".
    EXPECT_EQ(port("Old_IO_Button"), "$41");
    EXPECT_EQ(port("Old_IO_Button_annotation"), "CLR");
    EXPECT_EQ(port("IO_Button"), "$XX");
}

TEST_F(Views, PowerOffThenOnWithNoEventsBetweenLeavesThePlaceholders) {
    open_both();
    press("Power");
    machine().write_output_port(kCalculatorDisplayPort, 0x0A);
    app->buttons().records[12].code = 0x41;
    app->buttons().records[12].annotation = "CLR";
    press("12");
    settle();
    press("Power");
    // The second power-on restores the display and annotation placeholders, but the button and LED
    // labels take their power-on values $FF and $0.
    press("Power");
    EXPECT_EQ(port("Main_Display"), "$XX");
    EXPECT_EQ(port("Main_Display_character"), "---");
    EXPECT_EQ(port("IO_Button_annotation"), "---");
    EXPECT_EQ(port("IO_Button"), "$FF");
    EXPECT_EQ(port("LED_Display"), "$0");
}

TEST_F(Views, ModeStatusNamesEveryMode) {
    const std::vector<std::pair<MachineMode, const char*>> modes = {
        {MachineMode::Run, "RUN"},
        {MachineMode::Step, "STEP"},
        {MachineMode::Idle, "IDLE"},
        {MachineMode::Reset, "RESET"},
        {MachineMode::PowerOff, "POWER_OFF"},
        {MachineMode::None, "ERROR"},
        {static_cast<MachineMode>(9), "ERROR"},
    };
    for (const auto& [mode, text] : modes) {
        machine().status.machine_mode = mode;
        app->ui().show_mode_status();
        EXPECT_EQ(main().mode_status(), text);
    }
}

// Until the first power-on the machine has no mode to show.
TEST_F(Views, PowerKeysWriteTheModeStatus) {
    EXPECT_EQ(main().mode_status(), "");
    press("Power");
    EXPECT_EQ(main().mode_status(), "RESET");
    press("Power");
    EXPECT_EQ(main().mode_status(), "POWER_OFF");
}

// A program rings the bell through the display's Bell code and the terminal's: both reach the
// desktop, each once, and no other code does.
TEST_F(Views, TheDisplaysAndTheTerminalsBellRingTheDesktop) {
    press("Power");
    const struct {
        int32_t port;
        int32_t byte;
        int beeps;
    } cases[] = {
        {kCalculatorDisplayPort, 17, 1},   {kCalculatorDisplayPort, 16, 0},
        {kCalculatorDisplayPort, 18, 0},   {kCalculatorDisplayPort, 7, 0},
        {kTerminalPort, kTerminalBell, 1}, {kTerminalPort, 'G', 0},
        {kStatusLedPort, 17, 0},
    };
    for (const auto& c : cases) {
        // The count is cleared for each case so it holds only that one write's beeps.
        desktop.beeps = 0;
        machine().write_output_port(c.port, c.byte);
        // The port and byte print in hex, so a failure names the case.
        EXPECT_EQ(desktop.beeps, c.beeps) << std::hex << c.port << " " << c.byte;
    }
}

} // namespace
} // namespace tallyrig::testing
