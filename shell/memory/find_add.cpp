/*
 * A find-address window: the user types an address, and Find scrolls the memory walker grid so
 * that address is its top row. It first loads the walker through the callback given at
 * construction. The address is read through take_dialog_address, and an entry that yields none
 * ends the click with nothing changed. Cancel closes the workspace frame holding this window.
 */
#include "shell/memory/find_add.h"

#include "core/machine.h"
#include "core/user_interface.h"
#include "shell/memory/dialog_address.h"
#include "shell/memory/walker_model.h"
#include "shell/views/view_text.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace tallyrig {

find_add::find_add(Machine& machine, ModalSeam& modal, std::function<void()> load_walker,
                   QWidget* parent)
    : QWidget(parent), m_machine(machine), m_modal(modal), m_load_walker(std::move(load_walker)) {
    setObjectName(QStringLiteral("find_add"));
    setWindowTitle(QStringLiteral("Find Address ?"));
    auto* outer = new QHBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    outer->addWidget(panel);

    auto* grid = new QGridLayout(panel);
    m_address = add_address_field(grid, panel);
    auto* find = new QPushButton(QStringLiteral("&Find"), panel);
    find->setObjectName(QStringLiteral("Find_Command"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), panel);
    cancel->setObjectName(QStringLiteral("Cancel_Command"));
    for (QPushButton* button : {find, cancel}) {
        button->setAutoDefault(false);
    }
    grid->addWidget(find, 1, 1);
    grid->addWidget(cancel, 1, 2);
    connect(find, &QPushButton::clicked, this, &find_add::Find_Command_Click);
    connect(cancel, &QPushButton::clicked, this, &find_add::Cancel_Command_Click);
}

void find_add::Find_Command_Click() {
    const std::optional<int32_t> a = take_dialog_address(m_address->text(), m_modal, this);
    if (!a) {
        return;
    }
    m_load_walker();
    UserInterface& ui = m_machine.ui();
    // The last cell has no row of its own; the grid's last row is the nearest.
    const int32_t top = std::min(*a, kWalkerLastRow);
    ui.set_walker_top_row(top);
    // The rows found show what memory holds, however long ago they were last refreshed, as far
    // as the grid goes.
    ui.rewrite_walker_values(top, std::min(top + kWalkerScreenRefreshRows, kWalkerLastRow));
    // After the rewrite, the walker is refreshed around the program counter, as it is after a
    // breakpoint change.
    ui.update_memory_walker(m_machine.cpu.program_counter, kWalkerRefreshRows);
}

void find_add::Cancel_Command_Click() {
    // Closes the frame that workspace_frame returns for this widget, not the widget alone.
    workspace_frame(this)->close();
}

} // namespace tallyrig
