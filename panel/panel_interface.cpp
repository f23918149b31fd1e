/*
 * Passes the user interface's display and panel calls on to their targets. The four display-driver
 * writes go to the workbench given by attach_workbench, and the caption, key, status LED and
 * character calls go to whatever front_panel() the subclass returns. Each call checks its target
 * first and does nothing when that target is null, so writes made before a workbench is attached
 * or while no panel exists are dropped without error.
 */
#include "panel/panel_interface.h"

#include "panel/calculator.h"
#include "panel/devices/workbench_devices.h"

#include <QString>

namespace tallyrig {

void PanelInterface::write_8bit_led_display(int16_t byte) {
    if (m_workbench != nullptr) {
        m_workbench->write_8bit_led_display(byte);
    }
}

void PanelInterface::write_7seg_unencoded(int16_t byte) {
    if (m_workbench != nullptr) {
        m_workbench->write_7seg_unencoded(byte);
    }
}

void PanelInterface::write_7seg_decoded(int16_t byte) {
    if (m_workbench != nullptr) {
        m_workbench->write_7seg_decoded(byte);
    }
}

void PanelInterface::Led1_Device_Driver(int16_t byte) {
    if (m_workbench != nullptr) {
        m_workbench->Led1_Device_Driver(byte);
    }
}

void PanelInterface::display_character(std::string_view text, int32_t byte) {
    // The front panel echoes the byte into the I/O port window itself.
    if (Calculator* panel = front_panel()) {
        // The view is converted with its explicit length, so the text needs no terminating null.
        panel->display_character(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), byte);
    }
}

void PanelInterface::set_status_leds(int32_t byte) {
    if (Calculator* panel = front_panel()) {
        panel->set_status_leds(byte);
    }
}

void PanelInterface::set_key_caption_colour(PanelKey key, uint32_t colour) {
    if (Calculator* panel = front_panel()) {
        panel->set_key_caption_colour(key, colour);
    }
}

void PanelInterface::set_key_enabled(PanelKey key, bool enabled) {
    if (Calculator* panel = front_panel()) {
        panel->set_key_enabled(key, enabled);
    }
}

} // namespace tallyrig
