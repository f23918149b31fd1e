/*
 * Gives the four fixed workbench display records their names and ports, and reports a write to an
 * output device that is not plugged in.
 */
#include "panel/devices/device_tables.h"

#include "core/machine.h"
#include "core/text_helpers.h"
#include "core/user_interface.h"

namespace tallyrig {

DeviceTables::DeviceTables() {
    // Each fixed record gets its port and name here, but installed stays 0, so the device counts
    // as absent until a window marks it plugged in.
    const auto fixed = [this](int32_t port, const char* name) {
        DeviceRecord& record = output(output_record(port));
        record.port = port;
        record.name = name;
    };
    fixed(kLed8BitPort, "8-Bit LED Display");
    fixed(kSevenSegUnencodedPort, "7-Segment Unencoded");
    fixed(kSevenSegDecodedPort, "7-Segment Decoded");
    fixed(kDualSevenSegPort, "Dual 7-Segment Decoded");
}

void report_absent_output_device(const DeviceRecord& record, Machine& machine) {
    // The machine is put into STEP before the box is shown; the text names the record's device and
    // its port in hex.
    machine.fall_into_step();
    const std::string text = "You are trying to write to the " + record.name + " at port $" +
                             hex_text(record.port) +
                             " The device is not plugged in. I am going to put you into STEP "
                             "mode for your own protection";
    machine.ui().message_box(text, "Output Device Error", MessageIcon::Information,
                             MessageButtons::Ok);
}

} // namespace tallyrig
