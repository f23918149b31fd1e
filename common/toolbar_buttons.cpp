/*
 * Builds one action per table row, named "<toolbar>_<key>" with the key as its data, and reports
 * each click to the callback by key.
 */
#include "common/toolbar_buttons.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

namespace tallyrig {

void add_toolbar_buttons(QToolBar& toolbar, std::span<const ToolbarButton> buttons,
                         QIcon (*picture)(const QString& key),
                         const std::function<void(const QString& key)>& clicked) {
    for (const ToolbarButton& button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        const QString text = button.text != nullptr ? QString::fromLatin1(button.text) : key;
        QAction* action = toolbar.addAction(picture(key), text);
        action->setObjectName(toolbar.objectName() + QLatin1Char('_') + key);
        action->setToolTip(QString::fromLatin1(button.tooltip));
        action->setData(key);
        // Both clicked and key are copied into the lambda, so neither has to outlive this call;
        // with the toolbar as context, the connection ends when the toolbar is destroyed.
        QObject::connect(action, &QAction::triggered, &toolbar, [clicked, key] { clicked(key); });
    }
}

} // namespace tallyrig
