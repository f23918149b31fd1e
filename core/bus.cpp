// The memory bus: every byte the program reads or writes passes here.
#include "core/instruction_cycle.h"
#include "core/user_interface.h"

namespace tallyrig {

namespace {

// Both ends of the range count as input ports, so kInputPortStart and kInputPortEnd are ports
// themselves.
bool is_input_port(int32_t address) {
    return address >= kInputPortStart && address <= kInputPortEnd;
}
bool is_output_port(int32_t address) {
    return address >= kOutputPortStart && address <= kOutputPortEnd;
}

} // namespace

// Gives the text the calculator display shows for a byte. 0 to 9 give their digit, and 10 to 15
// give the letters A to F, so 12 gives 'A' + 2, "C". Three codes give key names, and printable
// codes give themselves. Anything else, such as 200 or a negative byte, shows as "#".
std::string calculator_character(int32_t byte) {
    if (byte >= 0 && byte <= 9) {
        return std::string(1, static_cast<char>('0' + byte));
    }
    if (byte >= 10 && byte <= 15) {
        return std::string(1, static_cast<char>('A' + byte - 10));
    }
    switch (byte) {
    case 16:
        return "Clear";
    case 17:
        return "Bell";
    case 18:
        return "Back";
    // 32 and 127 both show as a blank.
    case 32:
    case 127:
        return " ";
    case 35:
        return "#";
    default:
        break;
    }
    if (byte >= 33 && byte <= 126) {
        return std::string(1, static_cast<char>(byte));
    }
    return "#";
}

// Builds a cycle for this one access and runs the narrated form of read_byte on the machine's own
// registers.
void Machine::read_memory_byte(int32_t selector) {
    InstructionCycle(*this).read_byte<true>(cpu, selector);
}

void Machine::write_memory_byte(int32_t selector, int32_t byte) {
    InstructionCycle(*this).write_byte<true>(cpu, selector, byte);
}

// The registers must be lent to the machine first, because the value goes straight into
// machine.cpu.data_register. Every input port copies its cell into the data register, but only the
// keyboard and keypad ports then change the cell and yield to the interface.
void InstructionCycle::read_beyond_ram(Machine& machine, int32_t address) {
    expect_registers_lent(machine);
    if (is_input_port(address)) {
        MemoryCell& port = machine.memory_cells[static_cast<size_t>(address)];
        machine.cpu.data_register = port.value;
        if (address == kKeyboardPort) {
            // Reading consumes the key; a key pressed during the yield arrives afresh.
            if (port.value != kNoKeyboardKey) {
                port.value = kNoKeyboardKey;
            }
            machine.ui().yield();
        } else if (address == kKeypadPort) {
            if (port.value != kNoKeyWaiting) {
                const int32_t taken = port.value;
                port.value = kNoKeyWaiting;
                // With the I/O port window open, the taken key and the button's old annotation are
                // kept in status before the annotation shows "---".
                if (machine.windows.ioport_window_open == kTrue) {
                    machine.status.old_io_button_value = taken;
                    machine.status.old_io_button_annotation = machine.ui().io_button_annotation();
                    machine.ui().set_io_button_annotation("---");
                }
            }
            machine.ui().yield();
        }
        return;
    }
    // Output ports and the unmapped top leave the data register as it was.
    if (machine.stepping()) {
        machine.log_message(kMsgNone, kMsgNoValidByte, kMsgNone, 0);
    }
}

void InstructionCycle::write_outside_ram(Machine& machine, int32_t address, int32_t byte) {
    expect_registers_lent(machine);
    // An output port is written through its device. In STEP mode every write outside RAM logs that
    // the address is not RAM, and a port write counts as such a write.
    if (is_output_port(address)) {
        machine.write_output_port(address, byte);
    }
    if (machine.stepping()) {
        machine.log_message(kMsgNone, kMsgNotRamAddress, kMsgNone, 0);
    }
}

// The plain-store ports are one port and then a run of three, so the cases below name them all.
static_assert(kPlainStorePortsLast == kPlainStorePortsFirst + 2);

// Each listed port first keeps the byte in its cell and then drives its device. The plain-store
// ports only keep the byte. Any other address is left unchanged, even one inside the output range.
void Machine::write_output_port(int32_t address, int32_t byte) {
    const auto store = [&] { memory_cells[static_cast<size_t>(address)].value = byte; };
    // The display drivers take the byte narrowed to 16 bits, while the terminal, the calculator
    // and the status LEDs get it whole.
    const auto as16 = static_cast<int16_t>(byte);
    switch (address) {
    case kLed8BitPort:
        store();
        m_ui.write_8bit_led_display(as16);
        break;
    case kSevenSegUnencodedPort:
        store();
        m_ui.write_7seg_unencoded(as16);
        break;
    case kSevenSegDecodedPort:
        store();
        m_ui.write_7seg_decoded(as16);
        break;
    case kDualSevenSegPort:
        store();
        m_ui.Led1_Device_Driver(as16);
        break;
    case kTerminalPort:
        store();
        m_ui.terminal_write_char(byte);
        break;
    case kCalculatorDisplayPort:
        store();
        m_ui.display_character(calculator_character(byte), byte);
        break;
    case kStatusLedPort:
        store();
        m_ui.set_status_leds(byte);
        break;
    case kPlainStorePort:
    case kPlainStorePortsFirst:
    case kPlainStorePortsFirst + 1:
    case kPlainStorePortsLast:
        store();
        break;
    default:
        break;
    }
}

} // namespace tallyrig
