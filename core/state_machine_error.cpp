/*
 * Builds and shows the message for a state machine error. The message names the memory address
 * register as four-digit hexadecimal and adds a reason chosen by the error code.
 * Machine::state_machine_error shows that text in a critical box with one OK button, then puts the
 * machine into Reset mode.
 */
#include "core/instruction_cycle.h"
#include "core/text_helpers.h"
#include "core/user_interface.h"

#include <array>
#include <string_view>

namespace tallyrig {

namespace {

// Entry k-1 is the reason for code k. Each entry starts with ". " because it follows the address
// directly.
constexpr std::array<std::string_view, 10> kReasons{
    ". You are trying to use an index mode instruction, but you have not loaded the index "
    "register",
    ". You are trying to store the index register, but you have not loaded it yet",
    ". You are trying to store the stack pointer, but you have not loaded it yet",
    ". This instruction uses the stack, but you have not loaded the stack pointer yet",
    ". You are trying to execute more return from subroutine (RTS) than jump to subroutine "
    "(JSR) instructions",
    ". You are trying to increment the index register, but you have not loaded it yet",
    ". You are trying to decrement the index register, but you have not loaded it yet",
    ". You are trying to execute an undefined opcode",
    ". You are trying to call an interrupt, but you have not loaded the interrupt vector yet",
    ". You are trying to call an interrupt, but you have not loaded the stack pointer yet",
};

} // namespace

std::string state_machine_error_text(int16_t code, int32_t memory_address_register) {
    std::string text = "Eeeek! You have a problem at address ";
    // Address 0x12 gives "12", which is padded to "$0012". A value wider than four digits, such as
    // a negative register read as "FFFFFFFF", is shown bare.
    text += Statemc_pad_hex(hex_text(memory_address_register));
    // Code 1 picks kReasons[0]. Code 0, a negative code or a code above 10 adds no reason, so the
    // address runs straight into the reset sentence.
    if (code >= 1 && code <= static_cast<int16_t>(kReasons.size())) {
        text += kReasons[static_cast<size_t>(code - 1)];
    }
    text += ". I'm about to execute a hard reset for your own protection.";
    return text;
}

void Machine::state_machine_error(StateMachineError reason) {
    InstructionCycle::expect_registers_lent(*this);
    m_ui.message_box(
        state_machine_error_text(static_cast<int16_t>(reason), cpu.memory_address_register),
        "State machine Error", MessageIcon::Critical, MessageButtons::Ok);
    // The mode is set only after message_box returns, and the button chosen does not change it.
    status.machine_mode = MachineMode::Reset;
}

} // namespace tallyrig
