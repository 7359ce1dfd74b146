/*
 * Loads a menu template and turns it into a menu bar holding one action per item, kept in a map
 * keyed by the item's command identifier. Enabling and querying items look actions up in that map
 * on the UI thread, so neither has any effect until BuildInto has run.
 */
#include "platform/ui/menu.h"

#include <QAction>
#include <QMenu>

#include "platform/ui/ui_thread.h"

namespace platform::ui {

bool CMenu::LoadMenu(int id) {
    m_template = resources::FindMenuTemplate(id);
    return m_template != nullptr;
}

void CMenu::EnableMenuItem(int command, bool enable) {
    CallOnUiThread([&] {
        const auto found = m_items.find(command);
        // A QPointer that has become null, because its action was destroyed along with its window,
        // is skipped rather than dereferenced.
        if (found != m_items.end() && found->second) found->second->setEnabled(enable);
    });
}

bool CMenu::IsMenuItemEnabled(int command) const {
    return CallOnUiThread([&] {
        const auto found = m_items.find(command);
        return found != m_items.end() && found->second && found->second->isEnabled();
    });
}

void CMenu::BuildInto(QLayout& layout, std::function<void(int command)> onCommand) {
    if (m_template == nullptr) return;
    m_items.clear();
    QWidget& window = *layout.parentWidget();
    auto* bar = new QMenuBar(&window);
    for (const resources::PopupTemplate& popup : m_template->popups) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(popup.text.data(), static_cast<qsizetype>(popup.text.size())));
        for (const resources::MenuItemTemplate& item : popup.items) {
            QAction* action =
                menu->addAction(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
            const int command = item.command;
            QObject::connect(action, &QAction::triggered, &window, [onCommand, command] { onCommand(command); });
            // A command listed twice in the template keeps only its last action here, so enabling
            // that command reaches only the last action.
            m_items[command] = action;
        }
    }
    // Above the client area, as a menu bar takes its height off the window.
    layout.setMenuBar(bar);
    m_bar = bar;
}

}  // namespace platform::ui
