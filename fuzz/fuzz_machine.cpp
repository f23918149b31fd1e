// The machine fed any memory and state, run through the run loop with keys pressed inside its
// yields and waits, and stopped after a bounded number of them: it never hangs or crashes,
// writes only where a program may write, and two machines given the same input end alike.
#include "core/machine.h"
#include "core/message_log.h"
#include "core/user_interface.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

using tallyrig::fuzz::check;
using namespace tallyrig;

// Each run's user switches the machine off at its 800th yield, so a program that loops forever
// still ends. Scheduled events draw their yield from 1..800, so any of them can fire.
constexpr int kMaxYields = 800;
// At the 40th wait the machine is switched off even if wait events remain.
constexpr int kMaxWaits = 40;

// What a user does, at a given yield or at the next wait.
struct Event {
    // run draws kinds from 0..Count-1, so only Step through Breakpoint are ever drawn.
    enum Kind : uint8_t { Step, Run, Reset, PowerOff, Interrupt, Key, Breakpoint, Count };
    Kind kind = Step;
    int at_yield = -1; // -1: at a wait
    // Key uses the low byte and Breakpoint the low 16 bits; the other kinds ignore it.
    int32_t argument = 0;
};

// Plays an event list against the machine through the callbacks its run loop makes. attach must
// come before any callback, because switch_off and act go through m_machine.
class ScriptedUser : public UserInterface {
public:
    void attach(Machine* machine) { m_machine = machine; }
    // Resets the counters and the changed-breakpoint list so that every run on the same Bench
    // starts alike, which the two-bench comparison relies on.
    void start(std::vector<Event> events) {
        m_events = std::move(events);
        m_next_wait = 0;
        m_yields = 0;
        m_waits = 0;
        breakpoints_changed.clear();
    }

    // Every event whose at_yield equals the new count acts, in list order, so two events set for
    // the same yield both fire.
    void yield() override {
        ++m_yields;
        for (const Event& e : m_events) {
            if (e.at_yield == m_yields) {
                act(e);
            }
        }
        // The switch-off comes after the events, so it overrides a Run or Step set at yield 800.
        if (m_yields >= kMaxYields) {
            switch_off();
        }
    }
    // Each wait consumes the next event marked -1, in list order. When none is left, or 40 waits
    // have passed, the machine is switched off so the run loop can end instead of waiting forever.
    void wait_for_event() override {
        ++m_waits;
        // m_next_wait only moves forward; an event it skips here still fires at its own yield.
        while (m_next_wait < m_events.size() && m_events[m_next_wait].at_yield >= 0) {
            ++m_next_wait;
        }
        if (m_waits >= kMaxWaits || m_next_wait >= m_events.size()) {
            switch_off();
            return;
        }
        act(m_events[m_next_wait++]);
    }
    // Every box is answered Ok at once; the only check is that it says something.
    MessageAnswer message_box(std::string_view text, std::string_view, MessageIcon,
                              MessageButtons) override {
        check(!text.empty());
        return MessageAnswer::Ok;
    }
    void append_message_text(std::string_view text, const TextStyle&) override {
        check(!text.empty() && text.back() == '\n');
    }

    // Cells whose breakpoint the user changed.
    std::vector<int32_t> breakpoints_changed;

private:
    void switch_off() {
        // Both the mode and power_on are set, since run checks power_on once Maincpu returns.
        m_machine->status.machine_mode = MachineMode::PowerOff;
        m_machine->status.power_on = 0;
    }
    // Changes the state a user's click or key press would. Step, Run and Reset only set the mode,
    // and Interrupt only raises the request.
    void act(const Event& e) {
        MachineStatus& status = m_machine->status;
        switch (e.kind) {
        case Event::Step:
            status.machine_mode = MachineMode::Step;
            break;
        case Event::Run:
            status.machine_mode = MachineMode::Run;
            break;
        case Event::Reset:
            status.machine_mode = MachineMode::Reset;
            break;
        case Event::PowerOff:
            switch_off();
            break;
        case Event::Interrupt:
            m_machine->cpu.interrupt_request = 1;
            break;
        case Event::Key:
            // The low byte lands in the keypad port cell; for example an argument of -1 stores
            // 0xFF.
            m_machine->memory_cells[kKeypadPort].value = e.argument & 0xFF;
            break;
        case Event::Breakpoint:
        case Event::Count: {
            // For example 0x12345 toggles cell 0x2345. Its address is recorded so check_cells
            // accepts the change, even if a second toggle put the breakpoint back.
            MemoryCell& cell = m_machine->memory_cells[static_cast<size_t>(e.argument & 0xFFFF)];
            cell.breakpoint = cell.breakpoint == kBreakpointSet ? 0 : kBreakpointSet;
            breakpoints_changed.push_back(cell.address);
            break;
        }
        }
    }

    Machine* m_machine = nullptr;
    std::vector<Event> m_events;
    std::size_t m_next_wait = 0;
    int m_yields = 0;
    int m_waits = 0;
};

// Every message carries every format code, so the narration substitutes all the time.
MessageCatalog& narration() {
    // Built once and shared by every Bench: messages 1..300, each holding all nine format codes.
    static MessageCatalog catalog = [] {
        std::string text = "[Message Section]\r\n";
        for (int n = 1; n <= 300; ++n) {
            text += "Message_Field_" + std::to_string(n) + "=Get Opcode " + std::to_string(n) +
                    " %a %d %t %x %z %c %i %o %n\r\n";
        }
        return MessageCatalog(ProfileDocument::parse(text));
    }();
    return catalog;
}

// Compares the registers and flags field by field, as LLVMFuzzerTestOneInput needs for its
// determinism check.
bool same(const CpuRegisters& a, const CpuRegisters& b) {
    return a.program_counter == b.program_counter && a.accumulator == b.accumulator &&
           a.stack_pointer == b.stack_pointer && a.index_register == b.index_register &&
           a.interrupt_vector == b.interrupt_vector && a.data_register == b.data_register &&
           a.memory_address_register == b.memory_address_register && a.jsr_depth == b.jsr_depth &&
           a.flag_z == b.flag_z && a.flag_o == b.flag_o && a.flag_n == b.flag_n &&
           a.flag_c == b.flag_c && a.flag_i == b.flag_i &&
           a.interrupt_request == b.interrupt_request;
}

// Six int32 fields and no padding, so a memcmp of two cell arrays compares exactly their fields.
static_assert(sizeof(MemoryCell) == 6 * sizeof(int32_t)); // compared as bytes

// Output ports whose writes are ignored.
__attribute__((no_sanitize("coverage"))) bool ignored_output_port(int32_t a) {
    // Within the output range, yet outside the LED-to-dual-seven-segment ports, the terminal port
    // and the plain store ports.
    return a >= kOutputPortStart && a <= kOutputPortEnd &&
           !(a >= kLed8BitPort && a <= kDualSevenSegPort) && a != kTerminalPort &&
           !(a >= kPlainStorePort && a <= kPlainStorePortsLast);
}

// Cells no program can change: ROM, the input ports but the two a read consumes, the output
// ports that ignore writes, and the empty top of the map.
__attribute__((no_sanitize("coverage"))) bool unchangeable(int32_t a) {
    // Examples: any address up to kRomLastAddress, an input port other than keypad or keyboard, or
    // anything past kOutputPortEnd.
    return a <= kRomLastAddress ||
           (a >= kInputPortStart && a <= kInputPortEnd && a != kKeypadPort && a != kKeyboardPort) ||
           ignored_output_port(a) || a > kOutputPortEnd;
}

// The cells after a run, against what they held before it. A loop over every cell, so it
// carries no coverage of its own: the fuzzer is to explore the machine, not this check.
__attribute__((no_sanitize("coverage"))) void
check_cells(const MemoryCells& before, const MemoryCells& after, bool profiling,
            const std::vector<int32_t>& breakpoints_changed) {
    const MemoryCell* now_cells = after.data();
    const MemoryCell* was_cells = before.data();
    // For every cell: the address is unchanged, the marker is 0 or current, counts are
    // non-negative and stay zero unless profiling, unchangeable cells keep their value, and
    // breakpoints change only where the user toggled them.
    for (int32_t a = 0; a <= kLastCell; ++a) {
        const MemoryCell& now = now_cells[a];
        const MemoryCell& was = was_cells[a];
        check(now.address == was.address);
        check(now.marker == 0 || now.marker == kMarkerCurrent);
        check(now.count_primary >= 0 && now.count_secondary >= 0);
        check(profiling || (now.count_primary == 0 && now.count_secondary == 0));
        check(!unchangeable(a) || now.value == was.value);
        // A linear search, but the list holds at most 24 addresses, since at most 24 events are
        // drawn.
        check(now.breakpoint == was.breakpoint ||
              std::find(breakpoints_changed.begin(), breakpoints_changed.end(), a) !=
                  breakpoints_changed.end());
    }
}

// A machine and its user, built once: a run starts from the memory a new machine has.
struct Bench {
    // Declared before machine, so it already exists when machine is built with a reference to it.
    ScriptedUser ui;
    Machine machine{ui, narration()};
    // The memory just before Maincpu, compared against the memory after it.
    MemoryCells before;

    // Machine and user refer to each other, so the back link is set once both exist.
    Bench() { ui.attach(&machine); }
};

// Every run starts from the memory of a freshly built machine, whatever the previous run left
// behind.
const MemoryCells& new_memory() {
    static const MemoryCells cells = Bench().machine.memory_cells;
    return cells;
}

// Reads the input in a fixed order: events, options, window flags, registers, flags, guards, mode,
// scattered cells, then program. The same bytes therefore always build the same machine.
void run(Bench& bench, const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<Event> events(input.ConsumeIntegralInRange<std::size_t>(0, 24));
    for (Event& e : events) {
        e.kind = static_cast<Event::Kind>(input.ConsumeIntegralInRange<int>(0, Event::Count - 1));
        // An event is equally likely to wait for a wait or to fire at a yield from 1..800.
        e.at_yield = input.ConsumeBool() ? -1 : input.ConsumeIntegralInRange<int>(1, kMaxYields);
        e.argument = input.ConsumeIntegral<int32_t>();
    }
    ScriptedUser& ui = bench.ui;
    Machine& machine = bench.machine;
    ui.start(std::move(events));
    // Clears what the previous input left on this Bench before anything is drawn.
    machine.cpu = {};
    machine.status = {};
    machine.windows = {};
    machine.memory_cells = new_memory();

    MachineStatus& status = machine.status;
    status.power_on = 1;
    // The final check expects AfterReset again whenever the machine is still powered.
    status.run_sub_state = RunSubState::AfterReset;
    status.profiling_on = input.ConsumeBool() ? 1 : 0;
    status.run_delay = input.ConsumeIntegralInRange<int>(0, 3);
    machine.windows.memory_walker_open = input.ConsumeBool() ? kTrue : 0;
    machine.windows.message_window_open = input.ConsumeBool() ? kTrue : 0;
    machine.windows.ioport_window_open = input.ConsumeBool() ? kTrue : 0;
    CpuRegisters& cpu = machine.cpu;
    cpu.stack_pointer = input.ConsumeIntegral<int32_t>();
    cpu.interrupt_vector = input.ConsumeIntegral<int32_t>();
    cpu.index_register = input.ConsumeIntegral<int32_t>();
    cpu.accumulator = input.ConsumeIntegral<int32_t>();
    cpu.jsr_depth = input.ConsumeIntegral<int16_t>();
    for (int16_t* flag : {&cpu.flag_z, &cpu.flag_o, &cpu.flag_n, &cpu.flag_c, &cpu.flag_i,
                          &cpu.interrupt_request}) {
        *flag = input.ConsumeBool() ? 1 : 0;
    }
    for (int16_t* guard :
         {&cpu.stack_pointer_loaded, &cpu.interrupt_vector_loaded, &cpu.index_register_loaded}) {
        *guard = input.ConsumeBool() ? kTrue : 0;
    }
    // The mode is drawn here but only set at the last moment, after memory is filled.
    const MachineMode mode = input.ConsumeBool() ? MachineMode::Run : MachineMode::Step;

    // Scattered cells anywhere in the map, breakpoints among them, then the program.
    const std::size_t scattered = input.ConsumeIntegralInRange<std::size_t>(0, 32);
    for (std::size_t i = 0; i < scattered; ++i) {
        MemoryCell& cell = machine.memory_cells[input.ConsumeIntegralInRange<size_t>(0, kLastCell)];
        cell.value = input.ConsumeIntegralInRange<int32_t>(0, kHashValue);
        cell.breakpoint = input.ConsumeBool() ? kBreakpointSet : 0;
    }
    const std::vector<uint8_t> program = input.ConsumeRemainingBytes<uint8_t>();
    // Program bytes past kRamEnd are dropped; with room for 100 cells, only the first 100 of 150
    // bytes are stored.
    const std::size_t room = static_cast<std::size_t>(kRamEnd - kProgramStart + 1);
    for (std::size_t i = 0; i < program.size() && i < room; ++i) {
        machine.memory_cells[static_cast<std::size_t>(kProgramStart) + i].value = program[i];
    }

    // Taken after all setup, so check_cells compares the effect of the run alone.
    bench.before = machine.memory_cells;
    cpu.program_counter = kProgramStart;
    cpu.last_instruction_address = kProgramStart;
    status.machine_mode = mode;
    // Returns once the run loop ends, for instance when the scripted user switches the machine
    // off.
    machine.Maincpu();

    check(!machine.in_run_loop());
    check(status.power_on == 0 || status.run_sub_state == RunSubState::AfterReset);
    // The program counter must stay a 16-bit address, whatever the program did.
    check(cpu.program_counter >= 0 && cpu.program_counter <= 0xFFFF);
    check_cells(bench.before, machine.memory_cells, status.profiling_on == 1,
                ui.breakpoints_changed);
}

} // namespace

// The same input runs on two long-lived benches, and their registers, status and memory must then
// match byte for byte. State a Bench carries from earlier inputs that run does not reset would
// show up as a difference.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bench first;
    static Bench second;
    run(first, data, size);
    run(second, data, size);
    const Machine& a = first.machine;
    const Machine& b = second.machine;
    check(same(a.cpu, b.cpu));
    check(a.status.machine_mode == b.status.machine_mode &&
          a.status.power_on == b.status.power_on &&
          a.status.run_sub_state == b.status.run_sub_state);
    check(std::memcmp(a.memory_cells.data(), b.memory_cells.data(),
                      a.memory_cells.size() * sizeof(MemoryCell)) == 0);
    return 0;
}
