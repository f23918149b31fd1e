// The instruction cycle: decode, guards, addressing modes, data movement, counters and the
// micro-step narration of whole instructions.
#include "tests/support/machine_fixture.h"

#include <gtest/gtest.h>

namespace tallyrig::testing {
namespace {

using Lines = std::vector<LogCall>;

// Test fixture: each test starts from a powered-on machine in Run mode, with the program counter
// at $4000, where the tests load their programs.
class Cycle : public ::testing::Test {
protected:
    // The mode and program counter are set after power_on, so these are the values each test
    // starts from.
    void SetUp() override {
        t.power_on();
        t.machine.status.machine_mode = MachineMode::Run;
        t.cpu().program_counter = 0x4000;
    }
    // The stack pointer value and its loaded flag are set together, because the guards stop stack
    // instructions when stack_pointer_loaded is clear. $EFFF is the top the stack tests push down
    // from: one push leaves $EFFE.
    void load_sp(int32_t sp = 0xEFFF) {
        t.cpu().stack_pointer = sp;
        t.cpu().stack_pointer_loaded = kTrue;
    }
    // Indexed modes, INCX and DECX are guarded on index_register_loaded, so the loaded flag is set
    // along with the value.
    void load_x(int32_t x) {
        t.cpu().index_register = x;
        t.cpu().index_register_loaded = kTrue;
    }
    // Writes a 16-bit target high byte first, the layout the indirect modes read: pointer(0x5000,
    // 0x6000) puts $60 at $5000 and $00 at $5001.
    void pointer(int32_t at, int32_t target) { t.load(at, {target >> 8, target & 0xFF}); }
    // The machine under test. Its ui records message boxes, waits and status messages, and logged
    // records the narration lines.
    TestMachine t;
};

// Runs every byte value plus $100 and $101 through a fresh machine each. The setup must keep every
// defined opcode clear of any guard box, so that a box appears only for an undefined one.
TEST_F(Cycle, EveryOpcodeOutsideTheTableIsUndefined) {
    int defined = 0;
    for (int32_t opcode = 0; opcode <= 0x101; ++opcode) {
        TestMachine m;
        m.power_on();
        // Profiling is on so that the zero count checked on an undefined opcode's cell means
        // something.
        m.machine.status.profiling_on = 1;
        m.cpu().program_counter = 0x4000;
        // Both registers are loaded and the depth is 1, so the indexed, stack and return
        // instructions pass the guards listed in the next test.
        m.cpu().stack_pointer_loaded = m.cpu().index_register_loaded = kTrue;
        m.cpu().jsr_depth = 1;
        // HALT ($01) waits on the ui until a request arrives. Raising interrupt_request inside the
        // wait lets execute return instead of looping.
        m.ui.wait_actions.push_back([&m] { m.cpu().interrupt_request = 1; }); // ends HALT
        // The operand bytes $50 $00 give every instruction with an address operand the address
        // $5000 to work on.
        m.load(0x4000, {opcode, 0x50, 0x00});
        m.execute();
        const bool undefined = !m.ui.boxes.empty();
        // decode_opcode returns nullptr exactly for opcodes without a table entry. The test ties
        // the error box to that result.
        EXPECT_EQ(undefined, decode_opcode(opcode) == nullptr) << std::hex << opcode;
        if (undefined) {
            EXPECT_NE(m.ui.boxes[0].text.find("undefined opcode"), std::string::npos);
            // An undefined opcode forces Reset, leaves the program counter just past the opcode
            // byte, and does not count the opcode's cell.
            EXPECT_EQ(m.machine.status.machine_mode, MachineMode::Reset);
            EXPECT_EQ(m.cpu().program_counter, 0x4001);
            EXPECT_EQ(m.cell(0x4000).count_primary, 0);
        } else {
            ++defined;
        }
    }
    // The opcode table has 91 entries. Any opcode added to or removed from it changes this number.
    EXPECT_EQ(defined, 91);
}

// Each case names which of the stack pointer and X are loaded and the reason code that
// state_machine_error_text must be given.
TEST_F(Cycle, GuardsStopTheInstructionBeforeAnythingIsDone) {
    struct Case {
        const char* name;
        std::vector<int32_t> program;
        // Whether stack_pointer_loaded and index_register_loaded are set before the instruction
        // runs.
        bool sp, x;
        int16_t reason;
    };
    // Reason 1 is an indexed mode without X, 2 is BSTX without X, 3 is BSTSP without SP, 4 is a
    // stack instruction without SP, 5 is RTS at depth 0, and 6 and 7 are INCX and DECX without X.
    // JSR [nn,X] reports 4 when neither register is loaded but 1 when only SP is loaded, so the
    // stack check comes first.
    const std::vector<Case> cases{
        {"ADD [nn,X]", {0x12, 0x50, 0x00}, true, false, 1},
        {"LDA [[nn],X]", {0x95, 0x50, 0x00}, true, false, 1},
        {"STA [[nn,X]]", {0x9C, 0x50, 0x00}, true, false, 1},
        {"JMP [nn,X]", {0xC2, 0x50, 0x00}, true, false, 1},
        {"BSTX", {0xA9, 0x50, 0x00}, true, false, 2},
        {"BSTSP", {0x59, 0x50, 0x00}, false, true, 3},
        {"PUSHA", {0xB2}, false, true, 4},
        {"PUSHSR", {0xB3}, false, true, 4},
        {"POPA", {0xB0}, false, true, 4},
        {"POPSR", {0xB1}, false, true, 4},
        {"JSR [nn]", {0xC9, 0x50, 0x00}, false, true, 4},
        {"JSR [nn,X] without both", {0xCA, 0x50, 0x00}, false, false, 4},
        {"JSR [nn,X] without X", {0xCA, 0x50, 0x00}, true, false, 1},
        {"RTS", {0xCF}, true, true, 5},
        {"INCX", {0x82}, true, false, 6},
        {"DECX", {0x83}, true, false, 7},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.power_on();
        m.machine.status.machine_mode = MachineMode::Step;
        m.machine.status.profiling_on = 1;
        m.cpu().program_counter = 0x4000;
        // The stack pointer gets a value even when it is not marked loaded, so the check at the
        // end can show that nothing was pushed.
        m.cpu().stack_pointer = 0xEFFF;
        m.cpu().stack_pointer_loaded = c.sp ? kTrue : 0;
        m.cpu().index_register_loaded = c.x ? kTrue : 0;
        for (size_t i = 0; i < c.program.size(); ++i) {
            m.cell(0x4000 + static_cast<int32_t>(i)).value = c.program[i];
        }
        m.execute();
        ASSERT_EQ(m.ui.boxes.size(), 1u) << c.name;
        // The address in the text is the opcode's address, $4000, not the program counter after
        // the fetch.
        EXPECT_EQ(m.ui.boxes[0].text, state_machine_error_text(c.reason, 0x4000)) << c.name;
        EXPECT_EQ(m.ui.boxes[0].title, "State machine Error");
        EXPECT_EQ(m.ui.boxes[0].icon, MessageIcon::Critical);
        EXPECT_EQ(m.machine.status.machine_mode, MachineMode::Reset) << c.name;
        // The program counter has moved past the opcode byte only, and the guarded instruction is
        // not counted even with profiling on.
        EXPECT_EQ(m.cpu().program_counter, 0x4001) << c.name;
        EXPECT_EQ(m.cell(0x4000).count_primary, 0) << c.name;
        // The decode line is the last one logged. The instruction's own entry line never appears,
        // so the guard fires before execution starts.
        EXPECT_EQ(m.logged.back(), (LogCall{kMsgNone, kMsgDecodeOpcode, kMsgNone, 0}))
            << c.name << ": no entry line";
        EXPECT_EQ(m.cpu().stack_pointer, 0xEFFF) << c.name;
    }
}

// With no register loaded and a depth of 0, RTS fails its guard, but the depth still ends at -1.
// reset_cpu puts it back to 0.
TEST_F(Cycle, FailingReturnLeavesDepthBelowZero) {
    t.load(0x4000, {0xCF});
    t.execute();
    EXPECT_EQ(t.cpu().jsr_depth, -1);
    t.machine.reset_cpu();
    EXPECT_EQ(t.cpu().jsr_depth, 0);
}

// The address starts at offset 37, after "Eeeek! You have a problem at address ". Small addresses
// are padded to four hex digits, so $0F prints as $000F. $10000 is printed with all five digits,
// followed by the period. Reason 8 adds the undefined-opcode sentence, and reason 11 adds no
// middle sentence.
TEST(StateMachineErrorText, NamesAddressReasonAndReset) {
    EXPECT_EQ(state_machine_error_text(8, 0x4000),
              "Eeeek! You have a problem at address $4000. You are trying to execute an "
              "undefined opcode. I'm about to execute a hard reset for your own protection.");
    EXPECT_EQ(state_machine_error_text(1, 0x0F).substr(37, 5), "$000F");
    EXPECT_EQ(state_machine_error_text(9, 0x10000).substr(37, 6), "10000.");
    EXPECT_EQ(state_machine_error_text(11, 0x4005),
              "Eeeek! You have a problem at address $4005. I'm about to execute a hard reset for "
              "your own protection.");
}

// LDA in each mode must load $3C from the computed address. $5000 holds the pointer $6000 and
// $5100 holds $FFF0. Worked cases: $FFF0+$20 wraps to $0010; $4FF0+$10 is $5000, whose pointer
// gives $6000; $6000+4 is $6004; the pointer $FFF0 plus $20 wraps to $0010.
TEST_F(Cycle, AddressingModesFindTheirEffectiveAddress) {
    struct Case {
        const char* name;
        int32_t opcode;
        int32_t nn;
        int32_t x;
        int32_t data_at;
    };
    const std::vector<Case> cases{
        {"absolute", 0x91, 0x5000, 0, 0x5000},
        {"indexed", 0x92, 0x5000, 0x0010, 0x5010},
        {"indexed wraps", 0x92, 0xFFF0, 0x0020, 0x0010},
        {"indirect", 0x93, 0x5000, 0, 0x6000},
        {"pre-indexed", 0x94, 0x4FF0, 0x0010, 0x6000},
        {"post-indexed", 0x95, 0x5000, 0x0004, 0x6004},
        {"post-indexed wraps", 0x95, 0x5100, 0x0020, 0x0010},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.power_on();
        m.cpu().program_counter = 0x4000;
        m.cpu().index_register = c.x;
        m.cpu().index_register_loaded = kTrue;
        // The address goes high byte first, so $5000 becomes the bytes $50 $00.
        m.load(0x4000, {c.opcode, c.nn >> 8, c.nn & 0xFF});
        m.load(0x5000, {0x60, 0x00});
        m.load(0x5100, {0xFF, 0xF0});
        if (c.data_at < 0x4000) {
            m.cell(c.data_at).value = 0x3C; // ROM
        } else {
            m.cell(c.data_at).value = 0x3C;
        }
        m.execute();
        EXPECT_EQ(m.cpu().accumulator, 0x3C) << c.name;
        // All of these modes take a two-byte address, so each instruction is three bytes long.
        EXPECT_EQ(m.cpu().program_counter, 0x4003) << c.name;
    }
}

// A pointer at $FFFF takes its low byte from cell $10000, not from $0000. Afterwards
// operand_address points one past that, at $10001.
TEST_F(Cycle, PointerAtTheTopTakesItsSecondByteFromBeyondMemory) {
    t.machine.status.profiling_on = 1;
    t.load(0x4000, {0x93, 0xFF, 0xFF}); // LDA [[$FFFF]]
    t.execute();
    // This contrasts with the program counter, which does wrap from $FFFF to 0 in a later test.
    EXPECT_EQ(t.cpu().operand_address, 0x10001); // no wrap to 0
    EXPECT_EQ(t.cell(0x10000).count_primary, 1);
    EXPECT_EQ(t.cell(0).count_primary, 0);
}

// With X=4 and the pointer $6000 at $5000, JMP [[nn],X] goes to $6004 but leaves the bare pointer
// in indirect_address.
TEST_F(Cycle, PostIndexedJumpKeepsThePointerAndLoadKeepsTheSum) {
    load_x(0x0004);
    pointer(0x5000, 0x6000);
    t.load(0x4000, {0xC5, 0x50, 0x00}); // JMP [[$5000],X]
    t.execute();
    EXPECT_EQ(t.cpu().program_counter, 0x6004);
    EXPECT_EQ(t.cpu().indirect_address, 0x6000);

    // The jump moved the program counter, so each following instruction is placed by hand at a
    // fresh address.
    t.cpu().program_counter = 0x4010;
    t.load(0x4010, {0x95, 0x50, 0x00}); // LDA [[$5000],X]
    t.execute();
    // LDA in the same mode keeps the sum $6004 in indirect_address, unlike the jump above.
    EXPECT_EQ(t.cpu().indirect_address, 0x6004);

    t.cpu().program_counter = 0x4020;
    t.load(0x4020, {0xC2, 0x50, 0x00}); // JMP [$5000,X]
    t.execute();
    // JMP [nn,X] jumps to nn+X, $5004, while operand_address keeps the unindexed $5000.
    EXPECT_EQ(t.cpu().program_counter, 0x5004);
    EXPECT_EQ(t.cpu().operand_address, 0x5000);
}

// With X=2 and the pointer $6000 at $5000, the five stores land at $7000, $7002, $6000, $6000
// again ($4FFE+2 gives $5000, whose pointer is $6000) and $6002. That is why only four addresses
// are checked.
TEST_F(Cycle, StoresReachEveryMode) {
    load_x(0x0002);
    pointer(0x5000, 0x6000);
    t.cpu().accumulator = 0xAB;
    t.load(0x4000, {0x99, 0x70, 0x00,   // STA [$7000]
                    0x9A, 0x70, 0x00,   // STA [$7000,X]
                    0x9B, 0x50, 0x00,   // STA [[$5000]]
                    0x9C, 0x4F, 0xFE,   // STA [[$4FFE,X]]
                    0x9D, 0x50, 0x00}); // STA [[$5000],X]
    // execute(5) runs the five stores back to back.
    t.execute(5);
    for (int32_t a : {0x7000, 0x7002, 0x6000, 0x6002}) {
        EXPECT_EQ(t.value(a), 0xAB) << std::hex << a;
    }
    // No box appeared, so no guard fired in any mode.
    EXPECT_TRUE(t.ui.boxes.empty());
}

// A 16-bit store puts the high byte at the lower address: X=$1234 gives $12 at $4100 and $34 at
// $4101. Reading back, X takes $EFFF from $4102 and the interrupt vector takes $1234 from $4100.
// Each load also sets its loaded flag.
TEST_F(Cycle, SixteenBitRegistersStoreHighByteFirstAndLoadBack) {
    t.load(0x4000, {0xA0, 0x12, 0x34,   // BLDX $1234
                    0xA9, 0x41, 0x00,   // BSTX [$4100]
                    0x50, 0xEF, 0xFF,   // BLDSP $EFFF
                    0x59, 0x41, 0x02,   // BSTSP [$4102]
                    0xA1, 0x41, 0x02,   // BLDX [$4102]
                    0xF1, 0x41, 0x00}); // BLDIV [$4100]
    t.execute(6);
    EXPECT_EQ(t.value(0x4100), 0x12);
    EXPECT_EQ(t.value(0x4101), 0x34);
    EXPECT_EQ(t.value(0x4102), 0xEF);
    EXPECT_EQ(t.value(0x4103), 0xFF);
    EXPECT_EQ(t.cpu().index_register, 0xEFFF);
    EXPECT_EQ(t.cpu().interrupt_vector, 0x1234);
    EXPECT_EQ(t.cpu().index_register_loaded, kTrue);
    EXPECT_EQ(t.cpu().stack_pointer_loaded, kTrue);
    EXPECT_EQ(t.cpu().interrupt_vector_loaded, kTrue);
}

// A cell that was never written reads as 256, outside the byte range. Loading it clears Z, which
// was set beforehand, and leaves N at 0.
TEST_F(Cycle, LoadOfNeverWrittenCellLoads256) {
    t.load(0x4000, {0x91, 0x50, 0x00});
    t.cpu().flag_z = 1;
    t.execute();
    EXPECT_EQ(t.cpu().accumulator, 256);
    EXPECT_EQ(t.cpu().flag_n, 0);
    EXPECT_EQ(t.cpu().flag_z, 0);
}

// PUSHA writes at the stack pointer and then moves it down. POPA moves it back up and reads that
// cell, so the pair restores both the value and the pointer.
TEST_F(Cycle, StackPushesDownAndPopsBack) {
    load_sp();
    t.cpu().accumulator = 0x5A;
    t.load(0x4000, {0xB2, 0xB0}); // PUSHA, POPA
    t.execute();
    EXPECT_EQ(t.value(0xEFFF), 0x5A);
    EXPECT_EQ(t.cpu().stack_pointer, 0xEFFE);
    t.cpu().accumulator = 0;
    t.execute();
    EXPECT_EQ(t.cpu().accumulator, 0x5A);
    EXPECT_EQ(t.cpu().stack_pointer, 0xEFFF);
}

TEST_F(Cycle, StatusByteRoundTrip) {
    load_sp();
    t.cpu().flag_c = 1;
    t.cpu().flag_n = 1;
    t.cpu().flag_i = 1;
    t.load(0x4000, {0xB3, 0xB1}); // PUSHSR, POPSR
    t.execute();
    EXPECT_EQ(t.value(0xEFFF), 0x15);
    t.cell(0xEFFF).value = 0xFF;
    t.execute();
    const CpuRegisters& c = t.cpu();
    // The sum can be 5 only if each flag is exactly 1, not merely nonzero.
    EXPECT_EQ(c.flag_c + c.flag_z + c.flag_n + c.flag_o + c.flag_i, 5);
}

// JSR at $4000 saves the return address $4003. It pushes the low byte $03 first, at $EFFF, then
// the high byte $40 at $EFFE, which leaves the stack pointer at $EFFD and the depth at 1. RTS
// undoes all three.
TEST_F(Cycle, SubroutineCallPushesReturnAddressHighByteAtLowerAddress) {
    load_sp();
    t.load(0x4000, {0xC9, 0x50, 0x00}); // JSR [$5000]
    t.load(0x5000, {0xCF});             // RTS
    t.execute();
    EXPECT_EQ(t.value(0xEFFF), 0x03);
    EXPECT_EQ(t.value(0xEFFE), 0x40);
    EXPECT_EQ(t.cpu().stack_pointer, 0xEFFD);
    EXPECT_EQ(t.cpu().program_counter, 0x5000);
    EXPECT_EQ(t.cpu().jsr_depth, 1);
    t.execute();
    EXPECT_EQ(t.cpu().program_counter, 0x4003);
    EXPECT_EQ(t.cpu().stack_pointer, 0xEFFF);
    EXPECT_EQ(t.cpu().jsr_depth, 0);
}

// Opcodes come in pairs that test one flag: the first of each pair jumps when the flag is set and
// the second when it is clear. Each pair is run with the flag at 0 and at 1.
TEST_F(Cycle, ConditionalJumpsTestTheirFlag) {
    struct Case {
        int32_t opcode;
        // A pointer to member that picks which flag in CpuRegisters to set before the run.
        int16_t CpuRegisters::*flag;
        bool taken_when_set;
    };
    const std::vector<Case> cases{
        {0xD1, &CpuRegisters::flag_z, true}, {0xD6, &CpuRegisters::flag_z, false},
        {0xD9, &CpuRegisters::flag_n, true}, {0xDE, &CpuRegisters::flag_n, false},
        {0xE1, &CpuRegisters::flag_c, true}, {0xE6, &CpuRegisters::flag_c, false},
        {0xE9, &CpuRegisters::flag_o, true}, {0xEE, &CpuRegisters::flag_o, false},
    };
    for (const Case& c : cases) {
        for (int16_t flag : {0, 1}) {
            TestMachine m;
            m.power_on();
            m.machine.status.profiling_on = 1;
            m.cpu().program_counter = 0x4000;
            m.cpu().*c.flag = flag;
            m.load(0x4000, {c.opcode, 0x50, 0x00});
            m.execute();
            // The jump is taken when the flag's value matches taken_when_set. For example, $D6
            // with flag_z 0 is taken.
            const bool taken = (flag == 1) == c.taken_when_set;
            EXPECT_EQ(m.cpu().program_counter, taken ? 0x5000 : 0x4003) << std::hex << c.opcode;
            // A taken jump counts the opcode cell in count_primary, and a jump not taken counts it
            // in count_secondary.
            EXPECT_EQ(m.cell(0x4000).count_primary, taken ? 1 : 0);
            EXPECT_EQ(m.cell(0x4000).count_secondary, taken ? 0 : 1);
            if (!taken) {
                // The address bytes are skipped, not read.
                EXPECT_EQ(m.cpu().memory_address_register, 0x4000);
            }
        }
    }
}

// A request is already pending. CLRIM clears flag_i and leaves the request in place. SETIM sets
// flag_i, drops the request and writes a blank status message.
TEST_F(Cycle, InterruptMaskInstructions) {
    t.cpu().interrupt_request = 1;
    t.load(0x4000, {0x09, 0x08}); // CLRIM, SETIM
    t.execute();
    EXPECT_EQ(t.cpu().flag_i, 0);
    EXPECT_EQ(t.cpu().interrupt_request, 1);
    t.execute();
    EXPECT_EQ(t.cpu().flag_i, 1);
    EXPECT_EQ(t.cpu().interrupt_request, 0);
    EXPECT_EQ(t.ui.status_messages.back(), " ");
}

// The first wait action does nothing, so HALT waits again. The second raises a request, which ends
// HALT after exactly two waits.
TEST_F(Cycle, HaltWaitsUntilAnInterruptRequest) {
    t.load(0x4000, {0x01, 0x00});
    t.ui.wait_actions.push_back([] {});
    t.ui.wait_actions.push_back([this] { t.cpu().interrupt_request = 1; });
    t.execute();
    EXPECT_EQ(t.ui.waits, 2);
    // Execution stops right after HALT: the program counter is at the NOP, and that NOP has not
    // been fetched into the instruction register.
    EXPECT_EQ(t.cpu().program_counter, 0x4001);
    EXPECT_EQ(t.cpu().instruction_register, 0);
}

// With a request already pending, HALT does not wait at all.
TEST_F(Cycle, HaltWithARequestPendingGoesOnAtOnce) {
    t.cpu().interrupt_request = 1; // flag_i clear, as inside an interrupt routine
    t.load(0x4000, {0x01, 0x00});
    t.execute();
    EXPECT_EQ(t.ui.waits, 0);
    EXPECT_EQ(t.cpu().program_counter, 0x4001);
}

// A mode change made during the wait also ends HALT, after one wait, whether the new mode is Reset
// or PowerOff.
TEST_F(Cycle, HaltEndsOnResetOrPowerOff) {
    for (MachineMode mode : {MachineMode::Reset, MachineMode::PowerOff}) {
        TestMachine m;
        m.power_on();
        m.cpu().program_counter = 0x4000;
        m.machine.status.machine_mode = MachineMode::Run;
        m.load(0x4000, {0x01});
        m.ui.wait_actions.push_back([&m, mode] { m.machine.status.machine_mode = mode; });
        m.execute();
        EXPECT_EQ(m.ui.waits, 1);
    }
}

// An opcode fetch at $FFFF moves the program counter on to 0, unlike the pointer read at the top
// of memory.
TEST_F(Cycle, ProgramCounterRunningOffTheTopGoesToZero) {
    t.cpu().program_counter = 0xFFFF;
    t.cell(0xFFFF).value = 0x00; // NOP
    t.execute();
    EXPECT_EQ(t.cpu().program_counter, 0);
}

// Reads are counted in count_primary and writes in count_secondary. The operand of an immediate,
// the unindexed base of an indexed address, and the target of a jump are not counted. For ADD
// [nn,X] with X=2, $6002 is counted and $6000 is not.
TEST_F(Cycle, CountersFollowTheDataGathererTable) {
    struct Count {
        // The expected counts for one cell after a single instruction.
        int32_t address, primary, secondary;
    };
    struct Case {
        const char* name;
        std::vector<int32_t> program;
        std::vector<Count> counts;
    };
    const std::vector<Case> cases{
        {"LDA [nn]", {0x91, 0x60, 0x00}, {{0x4000, 1, 0}, {0x6000, 1, 0}}},
        {"LDA #n", {0x90, 0x60}, {{0x4000, 1, 0}, {0x4001, 0, 0}}},
        {"ADD [nn,X]", {0x12, 0x60, 0x00}, {{0x4000, 1, 0}, {0x6002, 1, 0}, {0x6000, 0, 0}}},
        {"LDA [[nn]]",
         {0x93, 0x50, 0x00},
         {{0x4000, 1, 0}, {0x5000, 1, 0}, {0x5001, 1, 0}, {0x6000, 1, 0}}},
        {"LDA [[nn,X]]",
         {0x94, 0x4F, 0xFE},
         {{0x5000, 1, 0}, {0x5001, 1, 0}, {0x6000, 1, 0}, {0x4FFE, 0, 0}}},
        {"STA [[nn]]",
         {0x9B, 0x50, 0x00},
         {{0x4000, 1, 0}, {0x5000, 1, 0}, {0x5001, 1, 0}, {0x6000, 0, 1}}},
        {"STA [nn]", {0x99, 0x60, 0x00}, {{0x6000, 0, 1}}},
        {"BLDX [nn]", {0xA1, 0x60, 0x00}, {{0x6000, 1, 0}, {0x6001, 1, 0}}},
        {"BSTSP [nn]", {0x59, 0x60, 0x00}, {{0x6000, 0, 1}, {0x6001, 0, 1}}},
        {"JMP [[nn]]", {0xC3, 0x50, 0x00}, {{0x5000, 1, 0}, {0x5001, 1, 0}, {0x6000, 0, 0}}},
        {"JMP [nn]", {0xC1, 0x60, 0x00}, {{0x4000, 1, 0}, {0x6000, 0, 0}}},
        {"PUSHA", {0xB2}, {{0xEFFF, 0, 1}, {0x8000, 0, 0}}},
        {"POPA", {0xB0}, {{0xEFFF, 1, 0}}},
        {"JSR [nn]", {0xC9, 0x60, 0x00}, {{0x4000, 1, 0}, {0xEFFF, 0, 0}}},
    };
    for (const Case& c : cases) {
        TestMachine m;
        m.power_on();
        m.machine.status.profiling_on = 1;
        m.cpu().program_counter = 0x4000;
        m.cpu().stack_pointer = 0x8000;
        m.cpu().stack_pointer_loaded = kTrue;
        // X is 2 in every case, so the indexed rows expect their count at $6002 and the
        // pre-indexed pointer at $4FFE+2.
        m.cpu().index_register = 2;
        m.cpu().index_register_loaded = kTrue;
        // Every case has the pointer $6000 stored at $5000 for the indirect rows.
        m.load(0x5000, {0x60, 0x00});
        for (size_t i = 0; i < c.program.size(); ++i) {
            m.cell(0x4000 + static_cast<int32_t>(i)).value = c.program[i];
        }
        m.execute();
        for (const Count& n : c.counts) {
            EXPECT_EQ(m.cell(n.address).count_primary, n.primary)
                << c.name << " at " << std::hex << n.address;
            EXPECT_EQ(m.cell(n.address).count_secondary, n.secondary)
                << c.name << " at " << std::hex << n.address;
        }
    }
}

// Profiling is off by default after power_on, so neither the opcode cell nor the data cell gets
// counted.
TEST_F(Cycle, CountersStayOffWithoutProfiling) {
    t.load(0x4000, {0x91, 0x60, 0x00});
    t.execute();
    EXPECT_EQ(t.cell(0x4000).count_primary, 0);
    EXPECT_EQ(t.cell(0x6000).count_primary, 0);
}

// A counter already at the int32 maximum stays there when counted again instead of overflowing.
TEST_F(Cycle, CountersStopAtTheirTop) {
    t.machine.status.profiling_on = 1;
    t.cell(0x4000).count_primary = std::numeric_limits<int32_t>::max();
    t.load(0x4000, {0x00});
    t.execute();
    EXPECT_EQ(t.cell(0x4000).count_primary, std::numeric_limits<int32_t>::max());
}

// The narration of whole instructions, line by line.
Lines operator+(Lines a, const Lines& b) {
    // a is taken by value and b is appended to it, so narration fragments chain left to right in
    // the order the lines are logged.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bus's own lines for an access through the program counter, the operand address (reads
// and writes alike) and the stack pointer (a push).
const Lines kAtPc = {{kMsgNone, kMsgPcToMar, kMsgMarOnAddressBus, 0},
                     {kMsgNone, kMsgPcUp, kMsgNextAccessNextAddress, 0}};
const Lines kAtOperand = {{kMsgNone, kMsgOperandAddressToMar, kMsgMarOnAddressBus, 0},
                          {kMsgNone, kMsgOperandAddressUp, kMsgNextAccessNextAddress, 0}};
// kMsgSpDown shows that each push moves the stack pointer down after the byte is written.
const Lines kPush = {{kMsgNone, kMsgSpToMar, kMsgMarOnAddressBus, 0},
                     {kMsgNone, kMsgSpDown, kMsgNextAccessNextAddress, 0}};

// The entry line carries the opcode's address. m and r are the two message ids of the final
// execute line, which names the instruction and what follows it.
Lines opcode_fetch(int32_t pc, int m, int r) {
    return Lines{{kMsgGetOpcode, kMsgPcPointsAt, kMsgNone, pc}} + kAtPc +
           Lines{{kMsgNone, kMsgOpcodeRead, kMsgDataBus, 0},
                 {kMsgNone, kMsgDataToInstructionRegister, kMsgNone, 0},
                 {kMsgNone, kMsgDecodeOpcode, kMsgNone, 0},
                 {kMsgExecuteInstruction, m, r, 0}};
}

// An immediate operand byte is read through the program counter, and its line carries that
// counter's value.
Lines operand_fetch(int32_t pc) {
    return Lines{{kMsgFetchByte, kMsgPcPointsAt, kMsgNone, pc}} + kAtPc +
           Lines{{kMsgNone, kMsgOperandByteRead, kMsgDataBus, 0},
                 {kMsgNone, kMsgOperandReady, kMsgNone, 0}};
}

// A 16-bit read: each byte follows the line that names its address.
Lines word_read(int before, int32_t at, const Lines& bus, int high_r, int low_r) {
    // The high byte is read at `at` and the low byte at at+1. Each byte gets its own copy of the
    // bus lines, and the `before` message is repeated with at+1 before the second byte.
    return Lines{{kMsgFetchWord, before, kMsgNone, at}} + bus +
           Lines{{kMsgNone, kMsgHighByteRead, kMsgDataBus, 0},
                 {kMsgNone, kMsgHighByteToRegister, kMsgHighByteCounts256, 0},
                 {kMsgNone, high_r, kMsgLowByteNext, 0},
                 {kMsgNone, before, kMsgNone, at + 1}} +
           bus +
           Lines{{kMsgNone, kMsgLowByteRead, kMsgDataBus, 0},
                 {kMsgNone, kMsgLowByteToRegister, kMsgLowByteCountsItsValue, 0},
                 {kMsgNone, low_r, kMsgWordComplete, 0}};
}

// Reads the operand address that follows the opcode, through the program counter.
Lines word_fetch(int32_t pc) {
    return word_read(kMsgPcPointsAt, pc, kAtPc, kMsgOperandAddressHoldsHigh,
                     kMsgOperandAddressComplete);
}

// Reads the pointer stored at the operand address, so this fragment follows word_fetch in the
// indirect modes.
Lines pointer_fetch(int32_t p) {
    return word_read(kMsgOperandPointsAtPointer, p, kAtOperand, kMsgIndirectHoldsHigh,
                     kMsgIndirectComplete);
}

// Compares the whole sequence, so a missing, extra or reordered line fails the test.
void expect_lines(const TestMachine& t, const Lines& expected) {
    EXPECT_EQ(t.logged, expected);
}

TEST_F(Cycle, NarratesLoadImmediate) {
    t.machine.status.machine_mode = MachineMode::Step;
    // Clearing the log after the fixture setup means only the instruction's own lines are
    // compared.
    t.logged.clear();
    t.load(0x4000, {0x90, 0x42});
    t.execute();
    expect_lines(t, opcode_fetch(0x4000, kMsgLdaImmediate, kMsgOperandFollows) +
                        operand_fetch(0x4001) +
                        Lines{{kMsgOperation, kMsgDataToAccumulator, kMsgNone, 0},
                              {kMsgNone, kMsgAccumulatorHolds, kMsgNone, 0},
                              {kMsgNone, kMsgFlagsNow, kMsgZnFollowResult, 0}});
}

// X=1 and the pointer $6000 give the effective address $6001. That cell was never written, so the
// narration includes the kMsgNoValidByte line before the byte is read.
TEST_F(Cycle, NarratesPostIndexedLoad) {
    load_x(1);
    pointer(0x5000, 0x6000);
    t.machine.status.machine_mode = MachineMode::Step;
    t.logged.clear();
    t.load(0x4000, {0x95, 0x50, 0x00});
    t.execute();
    expect_lines(t, opcode_fetch(0x4000, kMsgLdaPostIndexed, kMsgPointerFollows) +
                        word_fetch(0x4001) + pointer_fetch(0x5000) +
                        Lines{{kMsgAddIndexRegister, kMsgIndexAdded, kMsgNone, 0},
                              {kMsgNone, kMsgPointerPlusIndex, kMsgNone, 0},
                              {kMsgFetchByte, kMsgEffectiveFromPointer, kMsgNone, 0x6001},
                              {kMsgNone, kMsgIndirectToMar, kMsgMarOnAddressBus, 0},
                              {kMsgNone, kMsgNoValidByte, kMsgNone, 0},
                              {kMsgNone, kMsgOperandByteRead, kMsgDataBus, 0},
                              {kMsgNone, kMsgOperandReady, kMsgNone, 0},
                              {kMsgOperation, kMsgDataToAccumulator, kMsgNone, 0},
                              {kMsgNone, kMsgAccumulatorHolds, kMsgNone, 0},
                              {kMsgNone, kMsgFlagsNow, kMsgZnFollowResult, 0}});
}

// Each push is preceded by a line with the stack address it uses, $EFFF and then $EFFE. The low
// byte of the return address goes first, and the target $5000 appears on the closing line.
TEST_F(Cycle, NarratesSubroutineCall) {
    load_sp();
    t.machine.status.machine_mode = MachineMode::Step;
    t.logged.clear();
    t.load(0x4000, {0xC9, 0x50, 0x00});
    t.execute();
    expect_lines(
        t, opcode_fetch(0x4000, kMsgJsrAbsolute, kMsgAddressFollows) + word_fetch(0x4001) +
               Lines{{kMsgSaveReturnAddress, kMsgSpGivesAddress, kMsgStackGrowsDown, 0xEFFF}} +
               kPush +
               Lines{{kMsgNone, kMsgReturnLowPushed, kMsgDataBus, 0},
                     {kMsgNone, kMsgSpGivesAddress, kMsgStackGrowsDown, 0xEFFE}} +
               kPush +
               Lines{{kMsgNone, kMsgReturnHighPushed, kMsgDataBus, 0},
                     {kMsgOperation, kMsgAddressFromOperand, kMsgPcHoldsTarget, 0x5000},
                     {kMsgNone, kMsgContinueAtOperand, kMsgNextOpcodeFromThere, 0},
                     {kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0}});
}

// Z is clear, so JZ is not taken. No word_fetch lines appear, because the address bytes are
// skipped without being read.
TEST_F(Cycle, NarratesConditionalJumpNotTaken) {
    t.cpu().flag_z = 0;
    t.machine.status.machine_mode = MachineMode::Step;
    t.logged.clear();
    t.load(0x4000, {0xD1, 0x50, 0x00});
    t.execute();
    expect_lines(t, opcode_fetch(0x4000, kMsgJz, kMsgAddressFollows) +
                        Lines{{kMsgTestCondition, kMsgTestZero, kMsgJzRule, 0},
                              {kMsgNone, kMsgJzNotTaken, kMsgNone, 0},
                              {kMsgNone, kMsgSkipJumpAddress, kMsgAddressBytesNotRead, 0},
                              {kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0}});
}

// The program is loaded before the log is cleared, so the load itself leaves no lines. BSTX writes
// X's high byte at $4100 and its low byte at $4101, each through the operand address. The
// following $60 $01 at $4003 is a compare with an immediate operand.
TEST_F(Cycle, NarratesCompareAndStoreOfTheIndexRegister) {
    load_x(0x1234);
    t.machine.status.machine_mode = MachineMode::Step;
    t.load(0x4000, {0xA9, 0x41, 0x00, 0x60, 0x01});
    t.logged.clear();
    t.execute();
    expect_lines(
        t, opcode_fetch(0x4000, kMsgBstxAbsolute, kMsgAddressFollows) + word_fetch(0x4001) +
               Lines{{kMsgWriteToMemory, kMsgAddressFromOperand, kMsgNone, 0x4100}} + kAtOperand +
               Lines{{kMsgNone, kMsgXHighWritten, kMsgNone, 0},
                     {kMsgWriteToMemory, kMsgAddressFromOperand, kMsgNone, 0x4101}} +
               kAtOperand +
               Lines{{kMsgNone, kMsgXLowWritten, kMsgNone, 0},
                     {kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0}});
    // The log is cleared again so that the second execute is checked on its own.
    t.logged.clear();
    t.execute();
    expect_lines(t, opcode_fetch(0x4003, kMsgCmpaImmediate, kMsgOperandFollows) +
                        operand_fetch(0x4004) +
                        Lines{{kMsgOperation, kMsgCompareData, kMsgOnlyFlagsChange, 0},
                              {kMsgNone, kMsgCompareKeepsOnlyFlags, kMsgNone, 0},
                              {kMsgNone, kMsgNone, kMsgCompareRule, 0},
                              {kMsgNone, kMsgFlagsNow, kMsgZcFollowCompare, 0}});
}

// A byte read through the operand address.
Lines data_read(int32_t address) {
    // Reads one data byte through the operand address, and the first line carries that address.
    return Lines{{kMsgFetchByte, kMsgAddressFromOperand, kMsgNone, address}} + kAtOperand +
           Lines{{kMsgNone, kMsgOperandByteRead, kMsgDataBus, 0},
                 {kMsgNone, kMsgOperandReady, kMsgNone, 0}};
}

// What the message window tells of one Step, whole: AND, OR and XOR in each of their modes, and
// an interrupt served after the step.
TEST(StepNarration, TellsTheWholeInstructionAndTheInterruptService) {
    // Each case uses its own machine. The bytes $50 $00 serve as the immediate $50 or the address
    // $5000, memory holds $0F at $5000 and $3C at $5002, and X=2 makes the indexed read go to
    // $5002.
    const Lines immediate = operand_fetch(0x4001);
    const Lines absolute = word_fetch(0x4001) + data_read(0x5000);
    // The index is added to $5000 before the read, so the data line carries $5002.
    const Lines indexed = word_fetch(0x4001) +
                          Lines{{kMsgAddIndexRegister, kMsgIndexAdded, kMsgNone, 0},
                                {kMsgNone, kMsgOperandPlusIndex, kMsgSumWraps, 0}} +
                          data_read(0x5002);
    // The closing lines shared by AND, OR and XOR, which differ only in the operation message.
    const auto logic = [](int operation) {
        return Lines{{kMsgOperation, operation, kMsgResultInAccumulator, 0},
                     {kMsgNone, kMsgAccumulatorHolds, kMsgNone, 0},
                     {kMsgNone, kMsgFlagsNow, kMsgZnFollowResult, 0}};
    };
    const Lines load_immediate = opcode_fetch(0x4000, kMsgLdaImmediate, kMsgOperandFollows) +
                                 immediate +
                                 Lines{{kMsgOperation, kMsgDataToAccumulator, kMsgNone, 0},
                                       {kMsgNone, kMsgAccumulatorHolds, kMsgNone, 0},
                                       {kMsgNone, kMsgFlagsNow, kMsgZnFollowResult, 0}};
    // The return address $4002 and the status byte go on the stack, high byte below low.
    const Lines interrupt_service =
        Lines{{kMsgServiceInterrupt, kMsgSpGivesAddress, kMsgStackGrowsDown, 0xEFFF}} + kPush +
        Lines{{kMsgNone, kMsgReturnLowPushed, kMsgNone, 0}} + kPush +
        Lines{{kMsgNone, kMsgReturnHighPushed, kMsgNone, 0}} + kPush +
        Lines{{kMsgNone, kMsgStatusPushed, kMsgNone, 0},
              {kMsgNone, kMsgPcFromVector, kMsgPcPointsAt, 0x6000},
              {kMsgNone, kMsgInterruptRoutineStarts, kMsgNone, 0}};
    // interrupted selects whether the step is followed by the interrupt service lines.
    const struct {
        int32_t opcode;
        bool interrupted;
        Lines expected;
    } cases[] = {
        {0x30, false,
         opcode_fetch(0x4000, kMsgAndImmediate, kMsgOperandFollows) + immediate +
             logic(kMsgAndData)},
        {0x31, false,
         opcode_fetch(0x4000, kMsgAndAbsolute, kMsgAddressFollows) + absolute + logic(kMsgAndData)},
        {0x32, false,
         opcode_fetch(0x4000, kMsgAndIndexed, kMsgAddressFollows) + indexed + logic(kMsgAndData)},
        {0x38, false,
         opcode_fetch(0x4000, kMsgOrImmediate, kMsgOperandFollows) + immediate + logic(kMsgOrData)},
        {0x39, false,
         opcode_fetch(0x4000, kMsgOrAbsolute, kMsgAddressFollows) + absolute + logic(kMsgOrData)},
        {0x3A, false,
         opcode_fetch(0x4000, kMsgOrIndexed, kMsgAddressFollows) + indexed + logic(kMsgOrData)},
        {0x40, false,
         opcode_fetch(0x4000, kMsgXorImmediate, kMsgOperandFollows) + immediate +
             logic(kMsgXorData)},
        {0x41, false,
         opcode_fetch(0x4000, kMsgXorAbsolute, kMsgAddressFollows) + absolute + logic(kMsgXorData)},
        {0x42, false,
         opcode_fetch(0x4000, kMsgXorIndexed, kMsgAddressFollows) + indexed + logic(kMsgXorData)},
        {0x90, true, load_immediate + interrupt_service},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << c.opcode);
        TestMachine t;
        t.power_on();
        t.load(0x4000, {c.opcode, 0x50, 0x00});
        t.load(0x5000, {0x0F, 0x00, 0x3C});
        t.cpu().index_register = 2;
        t.cpu().index_register_loaded = kTrue;
        // The stack pointer, the vector $6000 and flag_i are set before raise_interrupt, so the
        // service after the LDA can push three bytes and load the program counter from the vector.
        if (c.interrupted) {
            t.cpu().stack_pointer = 0xEFFF;
            t.cpu().stack_pointer_loaded = kTrue;
            t.cpu().interrupt_vector = 0x6000;
            t.cpu().interrupt_vector_loaded = kTrue;
            t.cpu().flag_i = 1;
            t.machine.raise_interrupt();
        }
        // Switching off during the first wait ends enter_run_loop, so the log holds exactly one
        // instruction and any interrupt service.
        t.ui.wait_actions.push_back([&t] { t.switch_off(); }); // after the step
        t.logged.clear();
        t.enter_run_loop(MachineMode::Step);
        EXPECT_EQ(t.logged, c.expected);
    }
}

// $13 has no table entry. The fetch lines are the same as for a defined opcode up to decode, and
// only the final execute line differs: it reports the undefined opcode and the stop with an error.
TEST_F(Cycle, NarratesTheUndefinedOpcode) {
    t.machine.status.machine_mode = MachineMode::Step;
    t.logged.clear();
    t.load(0x4000, {0x13});
    t.execute();
    Lines expected = opcode_fetch(0x4000, kMsgNone, kMsgNone);
    // opcode_fetch is built with empty message ids and then its last line is replaced, which keeps
    // the shared fetch lines in one place.
    expected.back() = {kMsgExecuteInstruction, kMsgUndefinedOpcode, kMsgStopsWithError, 0};
    EXPECT_EQ(t.logged, expected);
}

} // namespace
} // namespace tallyrig::testing
