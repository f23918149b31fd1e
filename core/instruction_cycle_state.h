// The instruction cycle's part of the machine: where the registers are while it runs, and the
// lines a silent instruction has told but not yet written. The machine holds it as a member, for
// behind a pointer the compiler no longer keeps the RUN stretch's registers in machine registers;
// only the cycle (core/instruction_cycle.h) looks inside it.
#pragma once

#include "core/message_log.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tallyrig {

// Where the registers are while the cycle runs. The RUN stretch works on a copy of them in
// locals. A call out of the cycle (a port, an error, a wait: anything that may yield) sees and
// changes `cpu`, so the stretch lends its registers back around it and takes them again after.
enum class RegisterHome : uint8_t { Machine, Locals, Lent };

// A line a silent instruction tells once a call out has turned the mode to STEP. It waits, with
// the values its texts show, for the instruction's next call out or its end: so the silent form
// writes no line itself, and its registers need not outlive a call there.
struct ToldLine {
    int16_t l = 0;
    int16_t m = 0;
    int16_t r = 0;
    int32_t address = 0;
    FormatValues values;
};

// What the cycle keeps in the machine from one call to the next.
struct InstructionCycleState {
    // The most lines a silent instruction keeps to write after its mode turned STEP; every
    // instruction tells fewer.
    static constexpr size_t kToldLinesMax = 128;

    RegisterHome registers = RegisterHome::Machine; // in `cpu`
    size_t told_count = 0;
    std::array<ToldLine, kToldLinesMax> told_lines{};
};

} // namespace tallyrig
