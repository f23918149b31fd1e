// The instruction state machine: one instruction per call, narrated micro-step by micro-step
// in STEP mode. Each instruction reads as the machine does it: bus access, then its log line.
#include "core/instruction_cycle.h"

#include <array>
#include <limits>
#include <utility>

namespace tallyrig {

namespace {

// Registers are 32-bit fields that a wayward program can fill with values beyond a byte
// (a never-written cell reads 256, SHL keeps doubling); their arithmetic wraps at 32 bits
// as such a field does, never overflowing.
constexpr int32_t wrap32(int64_t value) {
    // The sum is formed in 64 bits and then keeps only its low 32 bits, so 0x7FFFFFFF + 1 gives
    // INT32_MIN instead of a signed overflow.
    return static_cast<int32_t>(value);
}

// These are the modes that add X to an address; guards_pass refuses them while the index register
// has not been loaded.
constexpr bool uses_index(AddressingMode mode) {
    return mode == AddressingMode::Indexed || mode == AddressingMode::PreIndexed ||
           mode == AddressingMode::PostIndexed;
}

// These are the modes that read a 16-bit pointer. Their effective address ends up in
// indirect_address rather than operand_address.
constexpr bool is_indirect(AddressingMode mode) {
    return mode == AddressingMode::Indirect || mode == AddressingMode::PreIndexed ||
           mode == AddressingMode::PostIndexed;
}

// Whether a byte is an opcode of the table. (Not through decode_opcode: a comparison of its
// pointer is no constant expression in a sanitizer build.)
constexpr bool is_defined(uint8_t code) {
    // A linear scan, run at compile time by execute_silent_opcode to choose the defined or
    // undefined path for each of the 256 bytes.
    for (const OpcodeInfo& row : opcode_table()) {
        if (row.opcode == code) {
            return true;
        }
    }
    return false;
}

// Gives the sign bit of a byte result, used for N and for overflow.
constexpr int16_t bit7(int32_t value) {
    return (value & 0x80) != 0 ? 1 : 0;
}
// Gives bit 8, the carry out of a byte: 0x1A0 gives 1 and 0xA0 gives 0.
constexpr int16_t bit8(int32_t value) {
    return (value & 0x100) != 0 ? 1 : 0;
}

} // namespace

// Each opcode has a narrated handler for STEP and a silent one for every other mode. A call of
// execute_instruction reaches them through these tables, opcode byte to handler; the gaps of
// the first two are undefined. The silent table serves an opcode read from beyond RAM; one in
// ROM or RAM runs its whole cycle from the third.
struct InstructionCycle::Dispatch {
    // The narrated form works on the machine's registers, the silent one on a window of them.
    template <bool Narrate, class Step>
    static void on_registers(Machine& m, Step step) {
        // The silent form copies the registers into a RegisterWindow and writes them back with
        // put_back after the step, so a step that returns early still has its changes put back.
        if constexpr (Narrate) {
            step(m.cpu);
        } else {
            RegisterWindow regs(m.cpu);
            step(regs);
            regs.put_back();
        }
    }
    template <uint8_t Code, bool Narrate>
    static void run(Machine& m) {
        on_registers<Narrate>(
            m, [&m](auto& regs) { InstructionCycle(m).execute_opcode<Code, Narrate>(regs); });
    }
    template <bool Narrate>
    static void undefined(Machine& m) {
        on_registers<Narrate>(
            m, [&m](auto& regs) { InstructionCycle(m).execute_undefined<Narrate>(regs); });
    }

    // Every slot starts as the undefined handler. The fold expression then fills the slot of each
    // opcode_table row with that opcode's handler, so a byte absent from the table reaches
    // execute_undefined.
    template <bool Narrate, size_t... I>
    static constexpr std::array<OpcodeHandler, 256> table(std::index_sequence<I...>) {
        std::array<OpcodeHandler, 256> handlers{};
        handlers.fill(&undefined<Narrate>);
        ((handlers[opcode_table()[I].opcode] = &run<opcode_table()[I].opcode, Narrate>), ...);
        return handlers;
    }

    // A whole silent cycle for an opcode in ROM or RAM that execute_instruction has looked at.
    template <uint8_t Code>
    static void whole_cycle(Machine& m) {
        // The fetch is done by hand rather than through read_byte. execute_instruction chooses
        // this path only for a program counter inside ROM or RAM whose cell it has already read,
        // so the yields and logs of read_beyond_ram never take part.
        RegisterWindow regs(m.cpu);
        // The silent fetch of a byte it already knows to be Code.
        regs.last_instruction_address = regs.instruction_address = regs.program_counter;
        regs.memory_address_register = regs.program_counter;
        // add_wrapping moves the program counter past the opcode, so the handler reads its
        // operands from the next byte.
        regs.program_counter = detail::add_wrapping(regs.program_counter, 1);
        regs.instruction_register = regs.data_register = Code;
        // The run delay falls after the fetch and before the execution, which is also where
        // fetch_opcode puts it.
        Machine::speed_delay(m.status.run_delay);
        InstructionCycle cycle(m);
        cycle.execute_silent_opcode<Code>(regs);
        keep_within_memory(regs);
        regs.put_back();
        if (regs.stepping) [[unlikely]] { // a call out turned the mode to STEP
            cycle.write_told_lines();
        }
    }
    template <size_t... Code>
    static constexpr std::array<OpcodeHandler, 256> whole_cycles(std::index_sequence<Code...>) {
        // Holds one entry for each byte value from 0 to 255, undefined opcodes included.
        // execute_silent_opcode sends the undefined ones to execute_undefined, so any byte in ROM
        // or RAM has a handler.
        return {&whole_cycle<Code>...};
    }

    static const std::array<OpcodeHandler, 256> kNarrated;
    static const std::array<OpcodeHandler, 256> kSilent;
    static const std::array<OpcodeHandler, 256> kWholeCycles;
};

// Built once during static initialisation from opcode_table; the index sequence covers every row
// of it.
const std::array<InstructionCycle::OpcodeHandler, 256> InstructionCycle::Dispatch::kNarrated =
    table<true>(std::make_index_sequence<opcode_table().size()>{});
const std::array<InstructionCycle::OpcodeHandler, 256> InstructionCycle::Dispatch::kSilent =
    table<false>(std::make_index_sequence<opcode_table().size()>{});
// This table needs no scan of opcode_table, because each whole_cycle<Code> decides between defined
// and undefined itself.
const std::array<InstructionCycle::OpcodeHandler, 256> InstructionCycle::Dispatch::kWholeCycles =
    whole_cycles(std::make_index_sequence<256>{});

template <uint8_t Code, class Regs>
void InstructionCycle::execute_silent_opcode(Regs& regs) {
    // The choice is made at compile time, so each of the 256 instantiations holds only one of the
    // two paths.
    if constexpr (is_defined(Code)) {
        execute_opcode<Code, false>(regs);
    } else {
        execute_undefined<false>(regs);
    }
}

// One case per opcode byte, so that every silent handler sits in the function that runs it.
#define TALLYRIG_CASE(n)                                                                           \
    case (n):                                                                                      \
        execute_silent_opcode<(n)>(regs);                                                          \
        break;
// These build four, sixteen and sixty-four consecutive cases in turn. The four TALLYRIG_CASES64
// lines below give cases 0 to 255, each calling its own instantiation.
#define TALLYRIG_CASES4(n)                                                                         \
    TALLYRIG_CASE(n) TALLYRIG_CASE((n) + 1) TALLYRIG_CASE((n) + 2) TALLYRIG_CASE((n) + 3)
#define TALLYRIG_CASES16(n)                                                                        \
    TALLYRIG_CASES4(n)                                                                             \
    TALLYRIG_CASES4((n) + 4) TALLYRIG_CASES4((n) + 8) TALLYRIG_CASES4((n) + 12)
#define TALLYRIG_CASES64(n)                                                                        \
    TALLYRIG_CASES16(n)                                                                            \
    TALLYRIG_CASES16((n) + 16) TALLYRIG_CASES16((n) + 32) TALLYRIG_CASES16((n) + 48)

template <class Regs>
void InstructionCycle::execute_silent(Regs& regs, int32_t opcode) {
    // opcode is the instruction register, which can hold more than a byte, so 256 or any other
    // value outside 0 to 255 reaches default.
    switch (opcode) {
        TALLYRIG_CASES64(0)
        TALLYRIG_CASES64(64)
        TALLYRIG_CASES64(128)
        TALLYRIG_CASES64(192)
    default:
        execute_undefined<false>(regs); // a never-written cell holds 256
        break;
    }
}

#undef TALLYRIG_CASES64
#undef TALLYRIG_CASES16
#undef TALLYRIG_CASES4
#undef TALLYRIG_CASE

template <bool Narrate, class Regs>
void InstructionCycle::fetch_opcode(Regs& regs) {
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgGetOpcode, kMsgPcPointsAt, kMsgNone, regs.program_counter);
    }
    // The instruction's own address is kept before the read, because a read through the
    // program-counter selector leaves the program counter on the next byte, as whole_cycle's fetch
    // by hand also does.
    regs.last_instruction_address = regs.instruction_address = regs.program_counter;
    read_byte<Narrate>(regs, kSelectProgramCounter);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgOpcodeRead, kMsgDataBus, 0);
        tell<Narrate>(kMsgNone, kMsgDataToInstructionRegister, kMsgNone, 0);
        tell<Narrate>(kMsgNone, kMsgDecodeOpcode, kMsgNone, 0);
    }
    // The byte read becomes the opcode for the rest of the cycle. A cell that was never written
    // gives 256 here, which no dispatch table covers.
    regs.instruction_register = regs.data_register;
    Machine::speed_delay(m_machine.status.run_delay);
}

// A program that runs off the top of memory goes to 0, where the run loop resets it, as it does
// for a jump to 0.
template <class Regs>
void InstructionCycle::keep_within_memory(Regs& regs) {
    // For example, a program counter of 0x10000 past the last cell, or a negative one, becomes 0.
    if (regs.program_counter < 0 || regs.program_counter > 0xFFFF) {
        regs.program_counter = 0;
    }
}

// Fetches, runs and bounds one instruction. Narrate selects the handlers' form at compile time.
// Inline, used by run_stretch, lets a silent opcode run straight from execute_silent instead of
// lending the registers to a dispatch table and taking them back.
template <bool Narrate, bool Inline, class Regs>
void InstructionCycle::instruction_cycle(Regs& regs) {
    if constexpr (!Narrate) {
        regs.stepping = false; // the caller runs the silent form outside STEP
    }
    fetch_opcode<Narrate>(regs);
    const int32_t opcode = regs.instruction_register;
    if constexpr (Inline) {
        // An opcode whose read turned the mode to STEP goes through the tables below, so no
        // silent handler here looks at the mode before its own first call out.
        if (!narrating<Narrate>(regs)) [[likely]] {
            execute_silent(regs, opcode);
            keep_within_memory(regs);
            return;
        }
    }
    // The unsigned cast also sends a negative value past 0xFF, so only 0 to 255 ever index a
    // table.
    if (static_cast<uint32_t>(opcode) <= 0xFF) {
        // The tables' handlers work on the machine's registers, at home there while they run.
        lend_registers(regs);
        // The previous home is restored afterwards, so a cycle run from run_stretch's locals
        // reports Locals again. The narrated table is used whenever narrating holds, even in a
        // cycle compiled silent whose fetch turned the mode to STEP.
        const RegisterHome home = std::exchange(state().registers, RegisterHome::Machine);
        (narrating<Narrate>(regs) ? Dispatch::kNarrated
                                  : Dispatch::kSilent)[static_cast<size_t>(opcode)](m_machine);
        state().registers = home;
        take_registers(regs);
    } else {
        execute_undefined<Narrate>(regs); // a never-written cell holds 256
    }
    keep_within_memory(regs);
}

// For example, a program counter on a ROM or RAM cell holding 0x3A goes straight to
// kWholeCycles[0x3A]. One on a cell holding 256, or on a port, goes through execute_beyond_ram,
// whose silent fetch reads the byte through the bus.
void Machine::execute_instruction() {
    if (stepping()) {
        // In STEP mode every cycle is narrated directly on the machine's registers, with no window
        // and no look at the cell beforehand.
        InstructionCycle(*this).instruction_cycle<true, false>(cpu);
        return;
    }
    // An opcode in ROM or RAM can be looked at before the cycle reads it; one in a port cannot
    // (reading the keyboard takes its key).
    const auto pc = static_cast<uint32_t>(cpu.program_counter);
    // The unsigned cast also sends a negative program counter to execute_beyond_ram.
    if (pc <= static_cast<uint32_t>(kRamEnd)) {
        const auto opcode = static_cast<uint32_t>(memory_cells[pc].value);
        if (opcode <= 0xFF) {
            InstructionCycle::Dispatch::kWholeCycles[opcode](*this);
            return;
        }
    }
    InstructionCycle::execute_beyond_ram(*this);
}

// Kept out of execute_instruction, whose every call would otherwise pay for this rare path.
void InstructionCycle::execute_beyond_ram(Machine& machine) {
    RegisterWindow regs(machine.cpu);
    InstructionCycle cycle(machine);
    cycle.instruction_cycle<false, false>(regs);
    regs.put_back();
    cycle.write_told_lines();
}

// RUN between two yields: instructions one after another for as long as nothing that the run
// loop tests before an instruction would do more than let it run. The caller has made those
// tests for the first. The registers live in locals for the stretch.
void Machine::run_stretch(int32_t budget) {
    // budget counts instructions, and the first always runs before it is tested. So a budget of 0
    // or 1 runs exactly one instruction, and a budget of 3 runs at most three.
    InstructionCycle cycle(*this);
    InstructionCycle::LocalRegisters regs{cpu};
    // Records that the registers live in the locals until the copy back below, so code that asks
    // where they are finds them there.
    cycle_state().registers = RegisterHome::Locals;
    for (;;) {
        cycle.instruction_cycle<false, true>(regs);
        if (--budget <= 0) {
            break;
        }
        // Only a call out of the cycle changes the mode, the sub-state or the power.
        if (regs.called_out) [[unlikely]] {
            // A call out that left RUN, left the Running sub-state or switched the power off ends
            // the stretch. Otherwise the flag is cleared and the run goes on.
            if (status.machine_mode != MachineMode::Run ||
                status.run_sub_state != RunSubState::Running || status.power_on != 1) {
                break;
            }
            regs.called_out = false;
        }
        // The program counter is within memory after every instruction.
        const int32_t pc = regs.program_counter;
        // Stops before any instruction the run loop must see: a program counter of 0, which the
        // loop resets, a breakpoint cell, or a pending interrupt while flag_i allows interrupts.
        if (pc == 0 || memory_cells[static_cast<size_t>(pc)].breakpoint == kBreakpointSet ||
            (regs.interrupt_request == 1 && regs.flag_i == 1)) [[unlikely]] {
            break;
        }
    }
    // The locals go back to cpu before the home changes. write_told_lines is then called once for
    // the whole stretch, not once per instruction.
    cpu = regs;
    cycle_state().registers = RegisterHome::Machine;
    cycle.write_told_lines();
}

template <bool Narrate, class Regs>
void InstructionCycle::execute_undefined(Regs& regs) {
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgExecuteInstruction, kMsgUndefinedOpcode, kMsgStopsWithError, 0);
    }
    // The error handler runs with the registers lent to the machine, and they are taken back
    // afterwards, so whatever it changes there carries into this cycle's registers.
    lend_registers(regs);
    m_machine.state_machine_error(StateMachineError::UndefinedOpcode);
    take_registers(regs);
}

template <uint8_t Code, bool Narrate, class Regs>
void InstructionCycle::execute_opcode(Regs& regs) {
    // op is a constant reference to the opcode_table row for Code, fixed at compile time.
    constexpr const OpcodeInfo& op = *decode_opcode(Code);
    // A failed guard has already reported its error, so the instruction stops before any entry
    // line or operand read.
    if (!guards_pass(regs, op)) {
        return;
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgExecuteInstruction, op.entry_m, op.entry_r, 0);
    }
    execute<Narrate>(regs, op);
}

template <class Regs>
bool InstructionCycle::guards_pass(Regs& regs, const OpcodeInfo& op) {
    // Each operation needs certain registers loaded. Stack pushes and pops need SP; BSTX, INCX and
    // DECX need X; JSR needs SP and, in an indexed mode, X as well. Any other instruction needs X
    // only in an indexed mode.
    const bool sp_loaded = regs.stack_pointer_loaded == kTrue;
    const bool x_loaded = regs.index_register_loaded == kTrue;
    StateMachineError reason{};
    switch (op.operation) {
    case Operation::Pusha:
    case Operation::Pushsr:
    case Operation::Popa:
    case Operation::Popsr:
        if (sp_loaded) {
            return true;
        }
        reason = StateMachineError::StackNotLoaded;
        break;
    case Operation::Jsr:
        if (!sp_loaded) {
            reason = StateMachineError::StackNotLoaded;
        } else if (uses_index(op.mode) && !x_loaded) {
            reason = StateMachineError::IndexNotLoaded;
        } else {
            return true;
        }
        break;
    case Operation::Bstx:
        if (x_loaded) {
            return true;
        }
        reason = StateMachineError::StoreIndexNotLoaded;
        break;
    case Operation::Bstsp:
        if (sp_loaded) {
            return true;
        }
        reason = StateMachineError::StoreStackNotLoaded;
        break;
    case Operation::Rts:
        // The decrement stays even when it fails; the reset that follows clears it.
        --regs.jsr_depth;
        // For example, an RTS with no JSR before it takes jsr_depth from 0 to -1 and fails with
        // TooManyReturns.
        if (regs.jsr_depth >= 0) {
            return true;
        }
        reason = StateMachineError::TooManyReturns;
        break;
    case Operation::Incx:
        if (x_loaded) {
            return true;
        }
        reason = StateMachineError::IncrementIndexNotLoaded;
        break;
    case Operation::Decx:
        if (x_loaded) {
            return true;
        }
        reason = StateMachineError::DecrementIndexNotLoaded;
        break;
    default:
        if (!uses_index(op.mode) || x_loaded) {
            return true;
        }
        reason = StateMachineError::IndexNotLoaded;
        break;
    }
    lend_registers(regs);
    m_machine.state_machine_error(reason);
    take_registers(regs);
    // Returning false makes execute_opcode skip both the entry line and the execution.
    return false;
}

// Reads two bytes through one selector, high byte first, so a stored 0x12 then 0x34 gives 0x1234
// in the target. The stack form loads the program counter, which is how RTS and RTI return.
template <bool Narrate, class Regs>
void InstructionCycle::fetch_word(Regs& regs, int32_t selector) {
    // Message numbers of the three kinds of 16-bit read: before each byte, and the lines
    // naming where the high and the low byte went.
    struct WordLines {
        MessageNumber before;
        MessageNumber high_m, low_m; // "first/second byte read"
        MessageNumber high_r, low_r; // "into the high/low half of ..."
    };
    WordLines lines{};
    int32_t* target = nullptr;
    int32_t* source = nullptr;
    MessageNumber before_r = kMsgNone;
    // The selector fixes where the word comes from and where it goes. The program counter fills
    // operand_address, operand_address fills indirect_address, and the stack pointer fills the
    // program counter.
    switch (selector) {
    case kSelectProgramCounter:
        lines = {kMsgPcPointsAt, kMsgHighByteRead, kMsgLowByteRead, kMsgOperandAddressHoldsHigh,
                 kMsgOperandAddressComplete};
        target = &regs.operand_address;
        source = &regs.program_counter;
        break;
    case kSelectOperandAddress:
        lines = {kMsgOperandPointsAtPointer, kMsgHighByteRead, kMsgLowByteRead,
                 kMsgIndirectHoldsHigh, kMsgIndirectComplete};
        target = &regs.indirect_address;
        source = &regs.operand_address;
        break;
    case kSelectStack:
        lines = {kMsgSpGivesAddress, kMsgHighBytePopped, kMsgLowBytePopped, kMsgPcHoldsReturnHigh,
                 kMsgPcHoldsReturnAddress};
        target = &regs.program_counter;
        source = &regs.stack_pointer;
        before_r = kMsgStackGrowsDown;
        break;
    default:
        // Any other selector reads nothing here, the indirect one included.
        return;
    }

    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgFetchWord, lines.before, before_r, *source);
    }
    // The high byte is multiplied in 64 bits and wrapped, because a data register holding more
    // than a byte could overflow a 32-bit product.
    read_byte<Narrate>(regs, selector);
    *target = wrap32(int64_t{regs.data_register} * 256);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, lines.high_m, kMsgDataBus, 0);
        tell<Narrate>(kMsgNone, kMsgHighByteToRegister, kMsgHighByteCounts256, 0);
        tell<Narrate>(kMsgNone, lines.high_r, kMsgLowByteNext, 0);
        tell<Narrate>(kMsgNone, lines.before, before_r, *source);
    }
    // The second read through the same selector gives the low byte, which is ORed into the target.
    read_byte<Narrate>(regs, selector);
    *target |= regs.data_register;
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, lines.low_m, kMsgDataBus, 0);
        tell<Narrate>(kMsgNone, kMsgLowByteToRegister, kMsgLowByteCountsItsValue, 0);
        tell<Narrate>(kMsgNone, lines.low_r, kMsgWordComplete, 0);
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::fetch_byte(Regs& regs, int32_t selector) {
    if (narrate<Narrate>(regs)) {
        switch (selector) {
        case kSelectProgramCounter:
            tell<Narrate>(kMsgFetchByte, kMsgPcPointsAt, kMsgNone, regs.program_counter);
            break;
        case kSelectOperandAddress:
            tell<Narrate>(kMsgFetchByte, kMsgAddressFromOperand, kMsgNone, regs.operand_address);
            break;
        case kSelectIndirectAddress:
            tell<Narrate>(kMsgFetchByte, kMsgEffectiveFromPointer, kMsgNone, regs.indirect_address);
            break;
        case kSelectStack:
            tell<Narrate>(kMsgFetchByte, kMsgSpGivesAddress, kMsgStackGrowsDown,
                          regs.stack_pointer);
            break;
        default:
            break;
        }
    }
    read_byte<Narrate>(regs, selector);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgOperandByteRead, kMsgDataBus, 0);
        tell<Narrate>(kMsgNone, kMsgOperandReady, kMsgNone, 0);
    }
}

// The index lines that precede the addition of X.
template <bool Narrate, class Regs>
void InstructionCycle::index_lines(Regs& regs, const OpcodeInfo& op) {
    if (!narrate<Narrate>(regs)) {
        return;
    }
    // Post-indexed adds X to the pointer's content, while the other indexed forms add it to the
    // operand address, hence the different line. LDA alone gets no wrap remark.
    const MessageNumber m =
        op.mode == AddressingMode::PostIndexed ? kMsgPointerPlusIndex : kMsgOperandPlusIndex;
    tell<Narrate>(kMsgAddIndexRegister, kMsgIndexAdded, kMsgNone, 0);
    tell<Narrate>(kMsgNone, m, op.operation == Operation::Lda ? kMsgNone : kMsgSumWraps, 0);
}

// Reads the operand address of a memory mode and works out the effective address. The
// address lands where the instruction reads it (operand_address for absolute and indexed,
// indirect_address for the indirect forms) except for JMP, which takes the indexed sums
// straight into the program counter and leaves nn or the pointer in place.
template <bool Narrate, class Regs>
InstructionCycle::ResolvedOperand InstructionCycle::resolve_operand(Regs& regs,
                                                                    const OpcodeInfo& op) {
    const bool keeps_sum_apart = op.operation == Operation::Jmp;
    const int32_t x = regs.index_register;
    ResolvedOperand r;
    fetch_word<Narrate>(regs, kSelectProgramCounter);
    switch (op.mode) {
    case AddressingMode::Absolute:
        r.effective = regs.operand_address;
        break;
    case AddressingMode::Indexed:
        index_lines<Narrate>(regs, op);
        // For example, X = 0x0010 and nn = 0xFFF8 give 0x10008, which the mask wraps to 0x0008.
        r.effective = wrap32(int64_t{x} + regs.operand_address) & 0xFFFF;
        if (!keeps_sum_apart) {
            regs.operand_address = r.effective;
        }
        break;
    case AddressingMode::Indirect:
        // r.pointer records where the pointer was read, so that profiling can count its two bytes.
        r.pointer = regs.operand_address;
        fetch_word<Narrate>(regs, kSelectOperandAddress);
        r.effective = regs.indirect_address;
        break;
    case AddressingMode::PreIndexed:
        index_lines<Narrate>(regs, op);
        // Pre-indexed: X is added first, and the sum is the address the pointer is read from.
        regs.operand_address = wrap32(int64_t{x} + regs.operand_address) & 0xFFFF;
        r.pointer = regs.operand_address;
        fetch_word<Narrate>(regs, kSelectOperandAddress);
        r.effective = regs.indirect_address;
        break;
    case AddressingMode::PostIndexed:
        r.pointer = regs.operand_address;
        fetch_word<Narrate>(regs, kSelectOperandAddress);
        index_lines<Narrate>(regs, op);
        // Post-indexed: the pointer is read from nn, and X is added to the address it holds.
        r.effective = wrap32(int64_t{x} + regs.indirect_address) & 0xFFFF;
        if (!keeps_sum_apart) {
            regs.indirect_address = r.effective;
        }
        break;
    default:
        break;
    }
    return r;
}

// The operand byte of a data instruction, into the data register.
template <bool Narrate, class Regs>
void InstructionCycle::read_operand(Regs& regs, const OpcodeInfo& op) {
    // An immediate operand is the byte after the opcode and has no address to count.
    if (op.mode == AddressingMode::Immediate) {
        fetch_byte<Narrate>(regs, kSelectProgramCounter);
        return;
    }
    const ResolvedOperand r = resolve_operand<Narrate>(regs, op);
    // Profiling counts the pointer's two bytes, when there is a pointer, and the operand cell, all
    // as primary counts.
    if (profiling()) {
        count_pointer(r);
        count_primary_at(r.effective);
    }
    fetch_byte<Narrate>(regs,
                        is_indirect(op.mode) ? kSelectIndirectAddress : kSelectOperandAddress);
}

void InstructionCycle::count_primary_at(int32_t address) {
    // Addresses outside the cells are not counted, and r.pointer + 1 past kLastCell is one of
    // them.
    if (address >= 0 && address <= kLastCell) {
        bump(m_machine.memory_cells[static_cast<size_t>(address)].count_primary);
    }
}

void InstructionCycle::count_secondary_at(int32_t address) {
    if (address >= 0 && address <= kLastCell) {
        bump(m_machine.memory_cells[static_cast<size_t>(address)].count_secondary);
    }
}

// The two bytes of a pointer (or of a 16-bit operand in memory) each count as a read.
void InstructionCycle::count_pointer(const ResolvedOperand& r) {
    if (r.pointer >= 0) {
        count_primary_at(r.pointer);
        count_primary_at(r.pointer + 1);
    }
}

// Counters stop at their top rather than turn negative.
void InstructionCycle::bump(int32_t& counter) {
    // For example, a counter at INT32_MAX stays there instead of wrapping to a negative count.
    if (counter < std::numeric_limits<int32_t>::max()) {
        ++counter;
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::execute(Regs& regs, const OpcodeInfo& op) {
    // Conditional jumps are left out here because they count themselves: primary when taken and
    // secondary when not.
    if (profiling() && !is_conditional_jump(op.operation)) {
        count_primary_at(regs.instruction_address);
    }
    switch (op.operation) {
    case Operation::Nop:
        break;
    case Operation::Halt:
        // halt sees the registers through the machine, since they are lent for the call.
        lend_registers(regs);
        halt(m_machine);
        take_registers(regs);
        break;
    case Operation::Setim:
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgOperation, kMsgInterruptsAllowed, kMsgNone, 0);
        }
        regs.flag_i = 1;
        regs.interrupt_request = 0; // a pending request is dropped
        lend_registers(regs);
        // The interrupt status kept on the machine is cleared with the registers lent, as RTI also
        // does.
        clear_interrupt_status(m_machine);
        take_registers(regs);
        break;
    case Operation::Clrim:
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgOperation, kMsgInterruptsBlocked, kMsgNone, 0);
        }
        regs.flag_i = 0;
        break;
    case Operation::Add:
    case Operation::Addc:
    case Operation::Sub:
    case Operation::Subc:
        read_operand<Narrate>(regs, op);
        arithmetic<Narrate>(regs, op.operation);
        break;
    case Operation::And:
    case Operation::Or:
    case Operation::Xor:
        read_operand<Narrate>(regs, op);
        logic<Narrate>(regs, op.operation);
        break;
    case Operation::Cmpa:
        read_operand<Narrate>(regs, op);
        compare<Narrate>(regs);
        break;
    case Operation::Dadd:
    case Operation::Daddc:
    case Operation::Dsub:
    case Operation::Dsubc:
        read_operand<Narrate>(regs, op);
        decimal<Narrate>(regs, op.operation);
        break;
    case Operation::Shl:
    case Operation::Shr:
    case Operation::Rol:
    case Operation::Ror:
        // Shifts and increments work on registers alone and read no operand.
        shift<Narrate>(regs, op.operation);
        break;
    case Operation::Inca:
    case Operation::Deca:
    case Operation::Incx:
    case Operation::Decx:
        increment<Narrate>(regs, op.operation);
        break;
    case Operation::Lda:
        read_operand<Narrate>(regs, op);
        load_accumulator<Narrate>(regs);
        break;
    case Operation::Sta:
        // STA resolves its own address, because it writes the accumulator instead of reading an
        // operand.
        store_accumulator<Narrate>(regs, op);
        break;
    case Operation::Bldsp:
    case Operation::Bldx:
    case Operation::Bldiv:
        load_register16<Narrate>(regs, op);
        break;
    case Operation::Bstsp:
    case Operation::Bstx:
        store_register16<Narrate>(regs, op.operation);
        break;
    case Operation::Pusha:
    case Operation::Pushsr:
        push<Narrate>(regs, op.operation);
        break;
    case Operation::Popa:
    case Operation::Popsr:
        pop<Narrate>(regs, op.operation);
        break;
    case Operation::Jmp:
        jump<Narrate>(regs, op);
        break;
    case Operation::Jsr:
        jump_to_subroutine<Narrate>(regs, op);
        break;
    case Operation::Rts:
        // RTS pops the return address straight into the program counter; guards_pass has already
        // lowered jsr_depth.
        fetch_word<Narrate>(regs, kSelectStack);
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0);
        }
        break;
    case Operation::Rti:
        return_from_interrupt<Narrate>(regs);
        break;
    case Operation::Jz:
    case Operation::Jnz:
    case Operation::Jn:
    case Operation::Jnn:
    case Operation::Jc:
    case Operation::Jnc:
    case Operation::Jo:
    case Operation::Jno:
        conditional_jump<Narrate>(regs, op);
        break;
    }
}

template <class Regs>
void InstructionCycle::set_nz_from_accumulator(Regs& regs) {
    // N copies bit 7 of the accumulator, and Z is 1 only when the accumulator is exactly 0.
    regs.flag_n = bit7(regs.accumulator);
    regs.flag_z = regs.accumulator == 0 ? 1 : 0;
}

template <bool Narrate, class Regs>
void InstructionCycle::result_lines(Regs& regs, MessageNumber remark) {
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgAccumulatorHolds, kMsgNone, 0);
        tell<Narrate>(kMsgNone, kMsgFlagsNow, remark, 0);
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::arithmetic(Regs& regs, Operation operation) {
    const bool subtract = operation == Operation::Sub || operation == Operation::Subc;
    if (narrate<Narrate>(regs)) {
        const MessageNumber k = operation == Operation::Add    ? kMsgAddData
                                : operation == Operation::Addc ? kMsgAddDataWithCarry
                                : operation == Operation::Sub  ? kMsgSubtractData
                                                               : kMsgSubtractDataWithBorrow;
        tell<Narrate>(kMsgOperation, k, kMsgResultInAccumulator, 0);
    }
    // Subtraction adds the one's complement plus 1 (SUB) or plus the carry (SUBC).
    if (subtract) {
        // For example, SUB with A = 5 and M = 3 complements M to 0xFC. Then 5 + 0xFC + 1 = 0x102,
        // so A becomes 0x02 and C = 1, meaning no borrow.
        regs.data_register = ~regs.data_register & 0xFF;
    }
    const int32_t a = regs.accumulator;
    const int32_t b = regs.data_register;
    int32_t carry_in = 0;
    if (operation == Operation::Sub) {
        carry_in = 1;
    } else if (operation == Operation::Addc || operation == Operation::Subc) {
        carry_in = regs.flag_c;
    }
    // alu_scratch keeps the accumulator's value from before the operation.
    regs.alu_scratch = a;
    const int32_t sum = wrap32(int64_t{a} + b + carry_in);
    // Overflow is set when both inputs share a sign and the result's sign differs, tested on the
    // complemented operand for subtraction. For example, ADD 0x50 + 0x50 = 0xA0 sets O.
    regs.flag_o = (bit7(a) == bit7(b) && bit7(sum) != bit7(a)) ? 1 : 0;
    regs.accumulator = sum & 0xFF;
    regs.flag_c = bit8(sum);
    set_nz_from_accumulator(regs);
    result_lines<Narrate>(regs, kMsgZncoFollowResult);
}

template <bool Narrate, class Regs>
void InstructionCycle::logic(Regs& regs, Operation operation) {
    if (narrate<Narrate>(regs)) {
        const MessageNumber k = operation == Operation::And  ? kMsgAndData
                                : operation == Operation::Or ? kMsgOrData
                                                             : kMsgXorData;
        tell<Narrate>(kMsgOperation, k, kMsgResultInAccumulator, 0);
    }
    if (operation == Operation::And) {
        regs.accumulator &= regs.data_register;
    } else if (operation == Operation::Or) {
        regs.accumulator |= regs.data_register;
    } else {
        regs.accumulator ^= regs.data_register;
    }
    set_nz_from_accumulator(regs);
    result_lines<Narrate>(regs, kMsgZnFollowResult);
}

template <bool Narrate, class Regs>
void InstructionCycle::compare(Regs& regs) {
    const int32_t a = regs.accumulator;
    const int32_t m = regs.data_register;
    // Compares the two values as they stand, with no subtraction: Z is set for equal, and C only
    // when A is greater. A = 3 and M = 5 give Z = 0 and C = 0, while A = 5 and M = 3 give C = 1.
    if (a == m) {
        regs.flag_z = 1;
        regs.flag_c = 0;
    } else {
        regs.flag_z = 0;
        regs.flag_c = a > m ? 1 : 0;
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgOperation, kMsgCompareData, kMsgOnlyFlagsChange, 0);
        tell<Narrate>(kMsgNone, kMsgCompareKeepsOnlyFlags, kMsgNone, 0);
        tell<Narrate>(kMsgNone, kMsgNone, kMsgCompareRule, 0);
        tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgZcFollowCompare, 0);
    }
}

// Packed decimal: digits are not validated and the result is not reduced to a byte.
template <bool Narrate, class Regs>
void InstructionCycle::decimal(Regs& regs, Operation operation) {
    const bool subtract = operation == Operation::Dsub || operation == Operation::Dsubc;
    if (narrate<Narrate>(regs)) {
        const MessageNumber k = operation == Operation::Dadd    ? kMsgAddData
                                : operation == Operation::Daddc ? kMsgAddDataWithCarry
                                : operation == Operation::Dsub  ? kMsgSubtractData
                                                                : kMsgSubtractDataWithBorrow;
        tell<Narrate>(kMsgOperation, k, kMsgResultInAccumulator, 0);
    }
    const int32_t m = regs.data_register;
    // A packed value above 0x49 counts as negative here, and the two signs feed the overflow test
    // below.
    regs.bcd_acc_negative = regs.accumulator > 0x49 ? 1 : 0;
    regs.bcd_operand_negative = m > 0x49 ? 1 : 0;
    if (subtract) {
        // For example, M = 0x25 gives 0x74. With DSUB's carry-in of 1, the addition below then
        // subtracts 25.
        regs.data_register = wrap32(int64_t{0x99} - m); // nine's complement
    }
    const int32_t b = regs.data_register;
    int32_t carry_in = 0;
    if (operation == Operation::Dsub) {
        carry_in = 1;
    } else if (operation == Operation::Daddc || operation == Operation::Dsubc) {
        carry_in = regs.flag_c;
    }

    // For example, DADD with A = 0x38 and M = 0x25 adds the low digits: 8 + 5 = 13, which is above
    // 9. That leaves 3 with a digit carry of 0x10, giving A = 0x33.
    int32_t low = (regs.accumulator & 0x0F) + (b & 0x0F) + carry_in;
    if (low > 9) {
        low -= 10;
        regs.bcd_digit_carry = 0x10;
    } else {
        regs.bcd_digit_carry = 0;
    }
    regs.accumulator = (regs.accumulator & 0xF0) | low;

    // Continuing the example, 0x30 + 0x20 + 0x10 = 0x60, which is not above 0x90, so C = 0 and A =
    // 0x63.
    int32_t high = (regs.accumulator & 0xF0) + (b & 0xF0) + regs.bcd_digit_carry;
    regs.alu_scratch = high;
    // A high sum above 0x90 drops 0xA0 and carries, so 0x80 + 0x30 = 0xB0 leaves 0x10 with C = 1.
    if (high > 0x90) {
        high -= 0xA0;
        regs.alu_scratch = high;
        regs.flag_c = 1;
    } else {
        regs.flag_c = 0;
    }
    regs.accumulator = (regs.accumulator & 0x0F) | high;

    // N uses the same above-0x49 rule as the operands rather than bit 7.
    regs.flag_n = regs.accumulator > 0x49 ? 1 : 0;
    regs.flag_z = regs.accumulator == 0 ? 1 : 0;
    regs.flag_o =
        (regs.bcd_acc_negative == regs.bcd_operand_negative && regs.flag_n != regs.bcd_acc_negative)
            ? 1
            : 0;
    result_lines<Narrate>(regs, kMsgZncoFollowResult);
}

template <bool Narrate, class Regs>
void InstructionCycle::shift(Regs& regs, Operation operation) {
    int32_t& a = regs.accumulator;
    MessageNumber k = kMsgNone;
    switch (operation) {
    case Operation::Shl: {
        // For example, 0x81 doubles to 0x102. Bit 8 is set, so A = 0x02 and C = 1; without bit 8
        // the doubled value is kept as it is.
        const int32_t s = wrap32(int64_t{a} * 2);
        if (bit8(s) != 0) {
            a = s & 0xFF;
            regs.flag_c = 1;
        } else {
            a = s;
            regs.flag_c = 0;
        }
        k = kMsgShiftedLeft;
        break;
    }
    case Operation::Shr:
        // Arithmetic shift: the sign bit stays.
        regs.flag_c = static_cast<int16_t>(a & 1);
        a >>= 1;
        if ((a & 0x40) != 0) {
            a |= 0x80;
        }
        k = kMsgShiftedRight;
        break;
    case Operation::Rol: {
        // For example, A = 0x80 with C = 1 doubles to 0x100. C becomes 1, and A becomes 0x00 with
        // the old carry in bit 0, so 0x01.
        const int16_t old_c = regs.flag_c;
        const int32_t s = wrap32(int64_t{a} * 2);
        regs.flag_c = bit8(s);
        a = s & 0xFF;
        if (old_c == 1) {
            a |= 1;
        }
        k = kMsgRotatedLeft;
        break;
    }
    case Operation::Ror: {
        // For example, A = 0x01 with C = 0 gives A = 0x00 and C = 1.
        const auto new_c = static_cast<int16_t>(a & 1);
        a >>= 1;
        if (regs.flag_c == 1) {
            a |= 0x80;
        } else {
            a &= ~0x80;
        }
        regs.flag_c = new_c;
        k = kMsgRotatedRight;
        break;
    }
    default:
        break;
    }
    set_nz_from_accumulator(regs);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgOperation, k, kMsgNone, 0);
        tell<Narrate>(kMsgNone, kMsgAccumulatorHolds, kMsgNone, 0);
        tell<Narrate>(kMsgNone, kMsgNone, kMsgCarryHoldsBitOut, 0);
        tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgZncFollowResult, 0);
    }
}

// INCA, DECA, INCX and DECX: their second entry line, then the operation.
template <bool Narrate, class Regs>
void InstructionCycle::increment(Regs& regs, Operation operation) {
    switch (operation) {
    case Operation::Inca:
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgOperation, kMsgAccumulatorPlusOne, kMsgResultInAccumulator, 0);
        }
        // 0xFF + 1 wraps to 0x00 and sets Z.
        regs.accumulator = wrap32(int64_t{regs.accumulator} + 1) & 0xFF;
        set_nz_from_accumulator(regs);
        result_lines<Narrate>(regs, kMsgZnFollowResult);
        break;
    case Operation::Deca:
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgOperation, kMsgAccumulatorMinusOne, kMsgResultInAccumulator, 0);
        }
        // DECA of 0 gives 0xFF, which sets N.
        regs.accumulator = regs.accumulator == 0 ? 0xFF : wrap32(int64_t{regs.accumulator} - 1);
        set_nz_from_accumulator(regs);
        result_lines<Narrate>(regs, kMsgZnFollowResult);
        break;
    case Operation::Incx:
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgOperation, kMsgIndexPlusOne, kMsgOnlyZeroChanges, 0);
        }
        // X wraps at 16 bits, so 0xFFFF + 1 gives 0 and sets Z. Only Z changes.
        regs.index_register = wrap32(int64_t{regs.index_register} + 1) & 0xFFFF;
        regs.flag_z = regs.index_register == 0 ? 1 : 0;
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgZeroWhenIndexZero, 0);
        }
        break;
    case Operation::Decx:
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgOperation, kMsgIndexMinusOne, kMsgOnlyZeroChanges, 0);
        }
        // DECX of 0 gives 0xFFFF.
        regs.index_register =
            regs.index_register == 0 ? 0xFFFF : wrap32(int64_t{regs.index_register} - 1);
        regs.flag_z = regs.index_register == 0 ? 1 : 0;
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgZeroWhenIndexZero, 0);
        }
        break;
    default:
        break;
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::load_accumulator(Regs& regs) {
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgOperation, kMsgDataToAccumulator, kMsgNone, 0);
    }
    // LDA and POPA both end here, so both set N and Z from the byte loaded.
    regs.accumulator = regs.data_register;
    set_nz_from_accumulator(regs);
    result_lines<Narrate>(regs, kMsgZnFollowResult);
}

template <bool Narrate, class Regs>
void InstructionCycle::store_accumulator(Regs& regs, const OpcodeInfo& op) {
    // The written cell counts as secondary, and the pointer bytes count as primary.
    const ResolvedOperand r = resolve_operand<Narrate>(regs, op);
    if (profiling()) {
        count_pointer(r);
        count_secondary_at(r.effective);
    }
    // Indirect forms write at indirect_address and the others at operand_address, which is where
    // resolve_operand left the effective address.
    if (is_indirect(op.mode)) {
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgWriteToMemory, kMsgAddressFromPointer, kMsgNone,
                          regs.indirect_address);
        }
        write_byte<Narrate>(regs, kSelectIndirectAddress, regs.accumulator);
    } else {
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgWriteToMemory, kMsgAddressFromOperand, kMsgNone,
                          regs.operand_address);
        }
        write_byte<Narrate>(regs, kSelectOperandAddress, regs.accumulator);
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgAccumulatorWritten, kMsgDataBus, 0);
        tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0);
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::load_register16(Regs& regs, const OpcodeInfo& op) {
    // BLDSP is the default; BLDX and BLDIV repoint the register, its loaded flag and the two
    // narration lines.
    int32_t* reg = &regs.stack_pointer;
    int16_t* guard = &regs.stack_pointer_loaded;
    MessageNumber high_m = kMsgSpHighLoaded;
    MessageNumber low_m = kMsgSpLowLoaded;
    if (op.operation == Operation::Bldx) {
        reg = &regs.index_register;
        guard = &regs.index_register_loaded;
        high_m = kMsgXHighLoaded;
        low_m = kMsgXLowLoaded;
    } else if (op.operation == Operation::Bldiv) {
        reg = &regs.interrupt_vector;
        guard = &regs.interrupt_vector_loaded;
        high_m = kMsgIvHighLoaded;
        low_m = kMsgIvLowLoaded;
    }

    int32_t selector = kSelectProgramCounter;
    // Absolute mode reads an address word first and then takes the two bytes from there. Any other
    // mode takes the two bytes straight after the opcode.
    if (op.mode == AddressingMode::Absolute) {
        fetch_word<Narrate>(regs, kSelectProgramCounter);
        if (profiling()) {
            // Both bytes of the 16-bit operand count as reads, through count_pointer.
            count_pointer({.effective = regs.operand_address, .pointer = regs.operand_address});
        }
        selector = kSelectOperandAddress;
    }
    // Two fetches through one selector take the high byte and then the low one. Only after both
    // does the loaded flag, which guards_pass tests, become kTrue.
    fetch_byte<Narrate>(regs, selector);
    *reg = wrap32(int64_t{regs.data_register} * 256);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, high_m, kMsgHighByteCounts256, 0);
    }
    fetch_byte<Narrate>(regs, selector);
    *reg |= regs.data_register;
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, low_m, kMsgLowByteCountsItsValue, 0);
    }
    *guard = kTrue;
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0);
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::store_register16(Regs& regs, Operation operation) {
    const bool index = operation == Operation::Bstx;
    // For example, SP = 0x1234 is written as 0x12 and then 0x34, both through the operand-address
    // selector.
    const int32_t value = index ? regs.index_register : regs.stack_pointer;
    const MessageNumber high_m = index ? kMsgXHighWritten : kMsgSpHighWritten;
    const MessageNumber low_m = index ? kMsgXLowWritten : kMsgSpLowWritten;

    fetch_word<Narrate>(regs, kSelectProgramCounter);
    if (profiling()) {
        // Both written bytes count as secondary.
        count_secondary_at(regs.operand_address);
        count_secondary_at(regs.operand_address + 1);
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgWriteToMemory, kMsgAddressFromOperand, kMsgNone, regs.operand_address);
    }
    write_byte<Narrate>(regs, kSelectOperandAddress, value / 256);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, high_m, kMsgNone, 0);
        tell<Narrate>(kMsgWriteToMemory, kMsgAddressFromOperand, kMsgNone, regs.operand_address);
    }
    write_byte<Narrate>(regs, kSelectOperandAddress, value & 0xFF);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, low_m, kMsgNone, 0);
        tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0);
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::push(Regs& regs, Operation operation) {
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgWriteToMemory, kMsgSpGivesAddress, kMsgStackGrowsDown,
                      regs.stack_pointer);
    }
    if (profiling()) {
        // Stack traffic is counted on the one cell kStackCountCell rather than at the stack
        // address.
        count_secondary_at(kStackCountCell);
    }
    if (operation == Operation::Pushsr) {
        // PUSHSR first packs the flags into the data register, so the data register also holds the
        // byte pushed.
        regs.data_register = packed_status(regs);
        write_byte<Narrate>(regs, kSelectStack, regs.data_register);
    } else {
        write_byte<Narrate>(regs, kSelectStack, regs.accumulator);
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgByteOnStack, kMsgDataBus, 0);
        tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0);
    }
}

template <bool Narrate, class Regs>
void InstructionCycle::pop(Regs& regs, Operation operation) {
    if (profiling()) {
        count_primary_at(kStackCountCell);
    }
    fetch_byte<Narrate>(regs, kSelectStack);
    // POPA ends in load_accumulator and so sets N and Z, while POPSR overwrites five flags from
    // the byte.
    if (operation == Operation::Popa) {
        load_accumulator<Narrate>(regs);
        return;
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgOperation, kMsgStatusToFlags, kMsgNone, 0);
    }
    restore_flags(regs, regs.data_register);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgFlagsFromStatusByte, 0);
    }
}

template <class Regs>
void InstructionCycle::restore_flags(Regs& regs, int32_t status_bits) {
    // Each flag takes its own bit of the status byte, so the interrupt flag comes back along with
    // the others.
    regs.flag_c = (status_bits & kStatusC) != 0 ? 1 : 0;
    regs.flag_z = (status_bits & kStatusZ) != 0 ? 1 : 0;
    regs.flag_n = (status_bits & kStatusN) != 0 ? 1 : 0;
    regs.flag_o = (status_bits & kStatusO) != 0 ? 1 : 0;
    regs.flag_i = (status_bits & kStatusI) != 0 ? 1 : 0;
}

// The address a JMP or JSR goes to, with the pointer counts of the indirect forms.
template <bool Narrate, class Regs>
int32_t InstructionCycle::jump_target(Regs& regs, const OpcodeInfo& op) {
    const ResolvedOperand r = resolve_operand<Narrate>(regs, op);
    if (profiling()) {
        count_pointer(r);
    }
    return r.effective;
}

template <bool Narrate, class Regs>
void InstructionCycle::jump_closing_lines(Regs& regs, const OpcodeInfo& op) {
    if (!narrate<Narrate>(regs)) {
        return;
    }
    if (is_indirect(op.mode)) {
        tell<Narrate>(kMsgOperation, kMsgAddressFromPointer, kMsgPcHoldsTarget,
                      regs.program_counter);
        tell<Narrate>(kMsgNone, kMsgContinueAtPointer, kMsgNextOpcodeFromThere, 0);
    } else {
        tell<Narrate>(kMsgOperation, kMsgAddressFromOperand, kMsgPcHoldsTarget,
                      regs.program_counter);
        tell<Narrate>(kMsgNone, kMsgContinueAtOperand, kMsgNextOpcodeFromThere, 0);
    }
    tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0);
}

template <bool Narrate, class Regs>
void InstructionCycle::jump(Regs& regs, const OpcodeInfo& op) {
    // The program counter takes the target before the closing lines, which name it.
    regs.program_counter = jump_target<Narrate>(regs, op);
    jump_closing_lines<Narrate>(regs, op);
}

template <bool Narrate, class Regs>
void InstructionCycle::jump_to_subroutine(Regs& regs, const OpcodeInfo& op) {
    // Deeper than a 16-bit count can tell is not counted further.
    if (regs.jsr_depth < std::numeric_limits<int16_t>::max()) {
        ++regs.jsr_depth;
    }
    // After resolve_operand the program counter has moved past the address bytes. So it already
    // holds the return address while the target is kept aside.
    const int32_t target = jump_target<Narrate>(regs, op);
    // The program counter now holds the return address; it goes on the stack low byte
    // first, so it sits high byte at the lower address like every 16-bit value.
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgSaveReturnAddress, kMsgSpGivesAddress, kMsgStackGrowsDown,
                      regs.stack_pointer);
    }
    // For example, a return address of 0x0203 pushes 0x03 and then 0x02.
    write_byte<Narrate>(regs, kSelectStack, regs.program_counter & 0xFF);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgReturnLowPushed, kMsgDataBus, 0);
        tell<Narrate>(kMsgNone, kMsgSpGivesAddress, kMsgStackGrowsDown, regs.stack_pointer);
    }
    write_byte<Narrate>(regs, kSelectStack, regs.program_counter / 256);
    regs.program_counter = target;
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgReturnHighPushed, kMsgDataBus, 0);
    }
    jump_closing_lines<Narrate>(regs, op);
}

template <bool Narrate, class Regs>
void InstructionCycle::return_from_interrupt(Regs& regs) {
    // RTI pops the status byte first, then the return address into the program counter, and then
    // drops the interrupt request.
    fetch_byte<Narrate>(regs, kSelectStack);
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, kMsgStatusToFlags, kMsgNone, 0);
    }
    restore_flags(regs, regs.data_register);
    fetch_word<Narrate>(regs, kSelectStack);
    regs.interrupt_request = 0;
    lend_registers(regs);
    clear_interrupt_status(m_machine);
    take_registers(regs);
}

template <bool Narrate, class Regs>
void InstructionCycle::conditional_jump(Regs& regs, const OpcodeInfo& op) {
    struct JumpLines {
        MessageNumber entry_m, entry_r, not_taken, taken;
    };
    // Each jump tests one flag, taken on 1 or on 0; the rule line is told only for JZ and JNZ.
    bool taken = false;
    JumpLines lines{};
    switch (op.operation) {
    case Operation::Jz:
        taken = regs.flag_z != 0;
        lines = {kMsgTestZero, kMsgJzRule, kMsgJzNotTaken, kMsgJzTaken};
        break;
    case Operation::Jnz:
        taken = regs.flag_z == 0;
        lines = {kMsgTestZero, kMsgJnzRule, kMsgJnzNotTaken, kMsgJnzTaken};
        break;
    case Operation::Jn:
        taken = regs.flag_n != 0;
        lines = {kMsgTestNegative, kMsgNone, kMsgJnNotTaken, kMsgJnTaken};
        break;
    case Operation::Jnn:
        taken = regs.flag_n == 0;
        lines = {kMsgTestNegative, kMsgNone, kMsgJnnNotTaken, kMsgJnnTaken};
        break;
    case Operation::Jc:
        taken = regs.flag_c != 0;
        lines = {kMsgTestCarry, kMsgNone, kMsgJcNotTaken, kMsgJcTaken};
        break;
    case Operation::Jnc:
        taken = regs.flag_c == 0;
        lines = {kMsgTestCarry, kMsgNone, kMsgJncNotTaken, kMsgJncTaken};
        break;
    case Operation::Jo:
        taken = regs.flag_o != 0;
        lines = {kMsgTestOverflow, kMsgNone, kMsgJoNotTaken, kMsgJoTaken};
        break;
    case Operation::Jno:
        taken = regs.flag_o == 0;
        lines = {kMsgTestOverflow, kMsgNone, kMsgJnoNotTaken, kMsgJnoTaken};
        break;
    default:
        break;
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgTestCondition, lines.entry_m, lines.entry_r, 0);
    }
    if (!taken) {
        if (profiling()) {
            count_secondary_at(regs.instruction_address);
        }
        // For example, a JZ at 0x0100 leaves the fetch at 0x0101. A jump not taken then moves on
        // to 0x0103 without reading the address.
        regs.program_counter = wrap32(int64_t{regs.program_counter} + 2); // skip the address
        if (narrate<Narrate>(regs)) {
            tell<Narrate>(kMsgNone, lines.not_taken, kMsgNone, 0);
            tell<Narrate>(kMsgNone, kMsgSkipJumpAddress, kMsgAddressBytesNotRead, 0);
            tell<Narrate>(kMsgNone, kMsgFlagsNow, kMsgNoFlagsChanged, 0);
        }
        return;
    }
    if (profiling()) {
        count_primary_at(regs.instruction_address);
    }
    if (narrate<Narrate>(regs)) {
        tell<Narrate>(kMsgNone, lines.taken, kMsgNone, 0);
    }
    // Only a taken jump reads its address, from the program counter into operand_address.
    fetch_word<Narrate>(regs, kSelectProgramCounter);
    regs.program_counter = regs.operand_address;
    jump_closing_lines<Narrate>(regs, op);
}

// Writes each line kept in the cycle state to the log in the order told, then empties the store so
// no line is written twice.
void InstructionCycle::write_kept_lines(Machine& machine) {
    InstructionCycleState& kept = machine.cycle_state();
    for (size_t i = 0; i < kept.told_count; ++i) {
        const ToldLine& line = kept.told_lines[i];
        machine.log_message(line.l, line.m, line.r, line.address, line.values);
    }
    kept.told_count = 0;
}

} // namespace tallyrig
