// The user interface's calls that the front panel and the workbench answer: the display, the
// status LEDs and the look of the Reset, Step and Run keys go to the front panel shown, the four
// display drivers to the workbench. The shell's interface routes them so, and so does the one
// the panel's tests record through.
#pragma once

#include "core/user_interface.h"

#include <cstdint>
#include <string_view>

namespace tallyrig {

class Calculator;
class WorkbenchDevices;

class PanelInterface : public UserInterface {
public:
    void attach_workbench(WorkbenchDevices* workbench) { m_workbench = workbench; }

    void write_8bit_led_display(int16_t byte) override;
    void write_7seg_unencoded(int16_t byte) override;
    void write_7seg_decoded(int16_t byte) override;
    void Led1_Device_Driver(int16_t byte) override;
    void display_character(std::string_view text, int32_t byte) override;
    void set_status_leds(int32_t byte) override;
    void set_key_caption_colour(PanelKey key, uint32_t colour) override;
    void set_key_enabled(PanelKey key, bool enabled) override;

protected:
    // The front panel the machine writes into; null when there is none.
    virtual Calculator* front_panel() = 0;

private:
    WorkbenchDevices* m_workbench = nullptr;
};

} // namespace tallyrig
