// A window's toolbar as data: a table of buttons, each known by its key. One loop makes the
// buttons and hands each click on by its key, which is how the window routes it and how tests
// press it.
#pragma once

#include <QLatin1String>
#include <QString>
#include <cstddef>
#include <functional>
#include <span>

class QIcon;
class QToolBar;

namespace tallyrig {

struct ToolbarButton {
    const char* key;
    const char* tooltip;
    const char* text = nullptr; // the caption, where it is not the key
};

// Adds a button per row to the toolbar: the picture drawn for its key, its caption and tooltip,
// the name "<toolbar>_<key>" and its key as the action's data. A click hands the key on.
void add_toolbar_buttons(QToolBar& toolbar, std::span<const ToolbarButton> buttons,
                         QIcon (*picture)(const QString& key),
                         const std::function<void(const QString& key)>& clicked);

// What a key does in a window: one of the window's own functions.
template <class Window>
struct KeyAction {
    const char* key;
    void (Window::*action)();
};

// The row of a table that has the key; null when none has it.
template <class Row, std::size_t N>
const Row* find_key(const Row (&rows)[N], const QString& key) {
    for (const Row& row : rows) {
        if (key == QLatin1String(row.key)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace tallyrig
