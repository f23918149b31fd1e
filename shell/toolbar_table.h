// The main window's toolbar as data: the buttons it shows and the command each key sends.
#pragma once

#include "common/toolbar_buttons.h"

namespace tallyrig {

// The Interrupt button carries both of its texts: one as its caption, one as its tooltip.
inline constexpr ToolbarButton kToolbarButtons[] = {
    {"Mem", "Memory Walker Display", "Mem"},
    {"Reg", "CPU Register Display", "Reg"},
    {"IOPort", "I/O Ports Display", "I/O"},
    {"Message", "Message Display", "Msg"},
    {"Assembler", "Assembler / Editor", "Asm"},
    {"Interrupt", "Interupt Generator", "Interrupt Request"},
    {"Notepad", "Notepad Editor", "Notepad"},
    {"WEB", "Connect to the WWW", "WEB"},
};

struct KeyCommand {
    const char* key;
    const char* command;
};

// The command each toolbar key sends.
inline constexpr KeyCommand kToolbarCommands[] = {
    {"Open", "Open Project"},
    {"Close", "Close Project"},
    {"Exit", "Exit"},
    {"IOPort", "IOPort"},
    {"Switch_Panel", "Switch Panel"},
    {"Hex_Keypad", "Hex Keyboard"},
    {"Input", "Input Ports"},
    {"Output", "Output Ports"},
    {"Mem", "Display Memory Map"},
    {"Reg", "Display CPU registers"},
    {"Message", "Display Message System"},
    {"Assembler", "Assembler"},
    {"DataG", "DataG"},
    {"Quorvex Interface", "Quorvex Interface"},
    {"EPROM Burner", "EPROM Burner"},
    {"calculator", "calculator"},
    {"Notepad", "editor"},
    {"CharEditor", "CharEditor"},
    {"Video", "Video Help"},
    {"WEB", "WEB Browser"},
    {"Interrupt", "Interrupt"},
    {"Help", "Help Button"},
};

} // namespace tallyrig
