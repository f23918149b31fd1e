// The memory bus: address selection, the memory map, consumed input ports and output dispatch.
#include "tests/support/machine_fixture.h"

#include <gtest/gtest.h>

namespace tallyrig::testing {
namespace {

// Each test starts powered on, in Step mode, with the log cleared so it holds only that test's
// steps.
class Bus : public ::testing::Test {
protected:
    void SetUp() override {
        t.power_on();
        t.machine.status.machine_mode = MachineMode::Step;
        t.logged.clear();
    }
    TestMachine t;
};

TEST_F(Bus, ReadSelectorsTakeAndAdvanceTheirRegister) {
    // A selector, the address it must put in the memory address register, and the steps it must
    // log.
    struct Case {
        int32_t selector;
        int32_t expected_address;
        std::vector<LogCall> lines;
    };
    // The program counter and operand address are read and then moved up one. The indirect address
    // is read and not moved. The stack pointer moves up first, so 0x4400 reads 0x4401.
    const std::vector<Case> cases{
        {kSelectProgramCounter,
         0x4100,
         {{kMsgNone, kMsgPcToMar, kMsgMarOnAddressBus, 0},
          {kMsgNone, kMsgPcUp, kMsgNextAccessNextAddress, 0}}},
        {kSelectOperandAddress,
         0x4200,
         {{kMsgNone, kMsgOperandAddressToMar, kMsgMarOnAddressBus, 0},
          {kMsgNone, kMsgOperandAddressUp, kMsgNextAccessNextAddress, 0}}},
        {kSelectIndirectAddress, 0x4300, {{kMsgNone, kMsgIndirectToMar, kMsgMarOnAddressBus, 0}}},
        {kSelectStack,
         0x4401,
         {{kMsgNone, kMsgSpUp, kMsgPopMovesFirst, 0},
          {kMsgNone, kMsgSpToMar, kMsgMarOnAddressBus, 0}}},
    };
    for (const Case& c : cases) {
        CpuRegisters& cpu = t.cpu();
        // Registers are reset for each case, so one case's increment cannot shift the next case's
        // address.
        cpu.program_counter = 0x4100;
        cpu.operand_address = 0x4200;
        cpu.indirect_address = 0x4300;
        cpu.stack_pointer = 0x4400;
        // A distinct value at the expected address shows the data register was loaded from that
        // cell.
        t.cell(c.expected_address).value = 0x5A;
        t.logged.clear();
        t.machine.read_memory_byte(c.selector);
        EXPECT_EQ(cpu.memory_address_register, c.expected_address);
        EXPECT_EQ(cpu.data_register, 0x5A);
        EXPECT_EQ(t.logged, c.lines) << "selector " << c.selector;
        // Only the selected register advances, and by exactly one.
        EXPECT_EQ(cpu.program_counter, c.selector == kSelectProgramCounter ? 0x4101 : 0x4100);
        EXPECT_EQ(cpu.operand_address, c.selector == kSelectOperandAddress ? 0x4201 : 0x4200);
        EXPECT_EQ(cpu.indirect_address, 0x4300);
        EXPECT_EQ(cpu.stack_pointer, c.selector == kSelectStack ? 0x4401 : 0x4400);
    }
}

// Selectors 3 and 7 are used as unknown ones: both the read and the write keep 0x4555 in the
// memory address register and use that cell.
TEST_F(Bus, UnknownSelectorReusesTheLastAddress) {
    t.cpu().memory_address_register = 0x4555;
    t.cell(0x4555).value = 0x12;
    t.machine.read_memory_byte(3);
    EXPECT_EQ(t.cpu().memory_address_register, 0x4555);
    EXPECT_EQ(t.cpu().data_register, 0x12);
    t.machine.write_memory_byte(7, 0x34);
    EXPECT_EQ(t.value(0x4555), 0x34);
}

TEST_F(Bus, ReadsFollowTheMemoryMap) {
    struct Case {
        int32_t address;
        int32_t cell_value;
        int32_t expected;
        bool logs_undefined;
    };
    // Each part of the map at both its ends, by the addresses a program uses.
    const std::vector<Case> cases{
        // ROM
        {0x0000, 0x21, 0x21, false},
        {0x0010, 0x20, 0x20, false},
        {0x3FFF, 0x22, 0x22, false},
        // RAM, a never-written cell telling so
        {0x4000, 0x23, 0x23, false},
        {0x4010, 256, 256, true},
        {0x4011, 257, 257, true},
        {0xEFFF, 0x24, 0x24, false},
        // input ports: switch panels, keyboard, keypad and the spare ones
        {0xF000, 0x25, 0x25, false},
        {0xF001, 0x0F, 0x0F, false},
        {0xF01F, 0x26, 0x26, false},
        // output ports and nothing: the data register keeps what it held
        {0xF020, 0x44, 0x77, true},
        {0xF03F, 0x45, 0x77, true},
        {0xF040, 0x55, 0x77, true},
        {0xFFFF, 0x56, 0x77, true},
        {0x10000, 0x66, 0x77, true},
    };
    // The data register is preset to 0x77, so a read that yields nothing leaves 0x77. Values of
    // 256 and above in RAM pass through but log the no-valid-byte message.
    for (const Case& c : cases) {
        t.cell(c.address).value = c.cell_value;
        t.cpu().operand_address = c.address;
        t.cpu().data_register = 0x77;
        t.logged.clear();
        t.machine.read_memory_byte(kSelectOperandAddress);
        EXPECT_EQ(t.cpu().data_register, c.expected) << std::hex << c.address;
        // Only the last entry is checked, because the selector's own steps are logged before it.
        const bool logged_125 =
            !t.logged.empty() && t.logged.back() == LogCall{kMsgNone, kMsgNoValidByte, kMsgNone, 0};
        EXPECT_EQ(logged_125, c.logs_undefined) << std::hex << c.address;
    }
}

TEST_F(Bus, KeypadPortIsConsumedAndTheIoWindowRemembersTheKey) {
    // With the I/O window open, a keypad read stores the key and its annotation and resets the
    // window's annotation.
    t.machine.windows.ioport_window_open = kTrue;
    t.ui.io_annotation = "ADD";
    t.cell(kKeypadPort).value = 0x0C;
    t.cpu().operand_address = kKeypadPort;
    t.machine.read_memory_byte(kSelectOperandAddress);
    EXPECT_EQ(t.cpu().data_register, 0x0C);
    // Reading empties the port to 255, which the second read below then returns.
    EXPECT_EQ(t.value(kKeypadPort), 255);
    EXPECT_EQ(t.machine.status.old_io_button_value, 0x0C);
    EXPECT_EQ(t.machine.status.old_io_button_annotation, "ADD");
    EXPECT_EQ(t.ui.io_annotation, "---");

    // Nothing waiting: the window is left alone, but the read still yields.
    t.ui.io_annotation = "SUB";
    // The count is taken before the read so the check can show exactly one more yield.
    const int yields = t.ui.yields;
    t.cpu().operand_address = kKeypadPort;
    t.machine.read_memory_byte(kSelectOperandAddress);
    EXPECT_EQ(t.cpu().data_register, 255);
    EXPECT_EQ(t.ui.io_annotation, "SUB");
    EXPECT_EQ(t.machine.status.old_io_button_value, 0x0C);
    EXPECT_EQ(t.ui.yields, yields + 1);
}

TEST_F(Bus, KeyboardPortIsConsumed) {
    // The keyboard port empties to 0 after a read, where the keypad port uses 255.
    t.cell(kKeyboardPort).value = 'q';
    t.cpu().operand_address = kKeyboardPort;
    t.machine.read_memory_byte(kSelectOperandAddress);
    EXPECT_EQ(t.cpu().data_register, 'q');
    EXPECT_EQ(t.value(kKeyboardPort), 0);
}

TEST_F(Bus, WritesFollowTheMemoryMap) {
    struct Case {
        int32_t address;
        bool stored;
        bool logs_outside_ram;
    };
    // ROM, input ports, unlisted output ports, anything past 0xF03F and a negative address store
    // nothing. The RAM ends store. 0xF030 stores but still logs the not-RAM message.
    const std::vector<Case> cases{
        {0x0100, false, true}, {0x4000, true, false}, {0xEFFF, true, false},
        {0xF000, false, true}, {0xF024, false, true}, {0xF030, true, true},
        {0xF036, false, true}, {0xF040, false, true}, {-1, false, true},
    };
    for (const Case& c : cases) {
        // A negative address has no cell to preset or check, only the log.
        if (c.address >= 0) {
            t.cell(c.address).value = 0x11;
        }
        t.cpu().indirect_address = c.address;
        t.logged.clear();
        t.machine.write_memory_byte(kSelectIndirectAddress, 0x99);
        if (c.address >= 0) {
            EXPECT_EQ(t.value(c.address), c.stored ? 0x99 : 0x11) << std::hex << c.address;
        }
        const bool logged_126 =
            !t.logged.empty() &&
            t.logged.back() == LogCall{kMsgNone, kMsgNotRamAddress, kMsgNone, 0};
        EXPECT_EQ(logged_126, c.logs_outside_ram) << std::hex << c.address;
    }
}

TEST_F(Bus, WriteSelectorsLogTheirSteps) {
    // A write through the operand address logs the same two steps as a read and also moves it up
    // by one.
    t.cpu().operand_address = 0x4000;
    t.machine.write_memory_byte(kSelectOperandAddress, 1);
    EXPECT_EQ(t.logged, (std::vector<LogCall>{
                            {kMsgNone, kMsgOperandAddressToMar, kMsgMarOnAddressBus, 0},
                            {kMsgNone, kMsgOperandAddressUp, kMsgNextAccessNextAddress, 0}}));
    EXPECT_EQ(t.cpu().operand_address, 0x4001);
    t.logged.clear();
    // A push stores at the stack pointer and then moves it down, the opposite of a pop, which
    // moves up before reading.
    t.cpu().stack_pointer = 0xEFFF;
    t.machine.write_memory_byte(kSelectStack, 2);
    EXPECT_EQ(t.logged,
              (std::vector<LogCall>{{kMsgNone, kMsgSpToMar, kMsgMarOnAddressBus, 0},
                                    {kMsgNone, kMsgSpDown, kMsgNextAccessNextAddress, 0}}));
    EXPECT_EQ(t.value(0xEFFF), 2);
    EXPECT_EQ(t.cpu().stack_pointer, 0xEFFE);
}

// At 0x3FFF, inside ROM, the cell keeps 0 but the stack pointer still drops to 0x3FFE.
TEST_F(Bus, PushIntoRomStoresNothingButMovesTheStackPointer) {
    t.cpu().stack_pointer = 0x3FFF;
    t.machine.write_memory_byte(kSelectStack, 0x42);
    EXPECT_EQ(t.value(0x3FFF), 0);
    EXPECT_EQ(t.cpu().stack_pointer, 0x3FFE);
}

TEST_F(Bus, OutputPortsStoreAndCallTheirDrivers) {
    struct Case {
        int32_t port;
        std::string call; // empty: no driver
        bool stored;
    };
    // Every driver call gets the value 65. The character port also passes the text
    // calculator_character gives for 65, which is "A".
    const std::vector<Case> cases{
        {0xF020, "write_8bit_led_display 65", true},
        {0xF021, "write_7seg_unencoded 65", true},
        {0xF022, "write_7seg_decoded 65", true},
        {0xF023, "Led1_Device_Driver 65", true},
        {0xF028, "terminal_write_char 65", true},
        {0xF031, "display_character A 65", true},
        {0xF032, "set_status_leds 65", true},
        {0xF030, "", true},
        {0xF033, "", true},
        {0xF034, "", true},
        {0xF035, "", true},
        {0xF024, "", false},
        {0xF027, "", false},
        {0xF029, "", false},
        {0xF036, "", false},
        {0xF03F, "", false},
    };
    for (const Case& c : cases) {
        // The preset 7 tells a stored 65 apart from a port that was left alone.
        t.cell(c.port).value = 7;
        t.ui.calls.clear();
        t.machine.write_output_port(c.port, 65);
        EXPECT_EQ(t.value(c.port), c.stored ? 65 : 7) << std::hex << c.port;
        if (c.call.empty()) {
            EXPECT_TRUE(t.ui.calls.empty()) << std::hex << c.port;
        } else {
            EXPECT_EQ(t.ui.calls, std::vector<std::string>{c.call}) << std::hex << c.port;
        }
    }
}

// The names the machine and the assembler library share mean the map's own addresses: the
// ROM ends where a write starts to land, and the plain-store ports store and drive nothing.
TEST_F(Bus, NamedBoundsMeanTheMapsAddresses) {
    // Returns whether 0x99 landed, which tells a writable address from one that ignores writes.
    const auto write = [&](int32_t address) {
        t.cell(address).value = 0x11;
        t.cpu().indirect_address = address;
        t.ui.calls.clear();
        t.machine.write_memory_byte(kSelectIndirectAddress, 0x99);
        return t.value(address) == 0x99;
    };
    EXPECT_FALSE(write(kRomLastAddress));
    EXPECT_TRUE(write(kRomPastEnd));
    // ROM's end bound is the first RAM address, so no address lies between them.
    EXPECT_EQ(kRomPastEnd, kRamStart);
    for (const int32_t port : {kPlainStorePort, kPlainStorePortsFirst, kPlainStorePortsFirst + 1,
                               kPlainStorePortsLast}) {
        EXPECT_TRUE(write(port)) << std::hex << port;
        EXPECT_TRUE(t.ui.calls.empty()) << std::hex << port;
    }
    // One past the last plain-store port already refuses the write.
    EXPECT_FALSE(write(kPlainStorePortsLast + 1));
}

// Values 0 to 15 and the ASCII digits and A to F give hex digits. 16 to 18 give control names. 32
// and 127 give a space. Other printable ASCII gives itself. 19 to 31, 128 and above, and negative
// values give "#".
TEST(CalculatorCharacter, MapsEveryByte) {
    struct Case {
        int32_t byte;
        std::string text;
    };
    const std::vector<Case> cases{
        {0, "0"},   {9, "9"},      {48, "0"},    {57, "9"},    {10, "A"},  {15, "F"},  {65, "A"},
        {70, "F"},  {16, "Clear"}, {17, "Bell"}, {18, "Back"}, {19, "#"},  {31, "#"},  {32, " "},
        {127, " "}, {33, "!"},     {34, "\""},   {35, "#"},    {36, "$"},  {47, "/"},  {58, ":"},
        {64, "@"},  {71, "G"},     {92, "\\"},   {97, "a"},    {122, "z"}, {126, "~"}, {128, "#"},
        {200, "#"}, {255, "#"},    {256, "#"},   {-1, "#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calculator_character(c.byte), c.text) << c.byte;
    }
}

} // namespace
} // namespace tallyrig::testing
