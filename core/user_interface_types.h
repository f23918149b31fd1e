// The words the machine and the windows share through the user interface: a message box's icon,
// buttons and answer, the panel's keys, the walker's columns and the message log's text style.
// A window that only speaks these words includes this, not the interface, so that a change to
// the interface rebuilds only what calls it.
#pragma once

#include <cstdint>

namespace tallyrig {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Keys of the front panel whose look the run loop keeps.
enum class PanelKey { Power, Reset, Step, Run };

// Columns of the memory walker grid.
enum class WalkerColumn { Breakpoint = 0, Marker = 1, Address = 2, Value = 3 };

// The style of a piece of text appended to the message log.
struct TextStyle {
    int font_size = 10;
    uint32_t colour = 0; // 0x00BBGGRR
    bool bold = false;
};

} // namespace tallyrig
