/*
 * Builds the converter list's right-click menu and lets a widget take keys for itself.
 * ShowListMenu runs a modal QMenu that only records which entry was triggered, then calls that
 * entry's action after exec returns, once the menu is gone. TakeKey installs a KeyTaker event
 * filter, parented to the widget so that it lives as long as the widget does. The filter claims a
 * matching key before the widget or a window shortcut can act on it.
 */
#include "app/list_menu.h"

#include <QKeyEvent>
#include <QMenu>

namespace {

class KeyTaker : public QObject {
public:
    KeyTaker(QWidget& widget, std::function<bool(const QKeyEvent&)> matches, std::function<void()> action)
        : QObject(&widget), m_matches(std::move(matches)), m_action(std::move(action)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (!key || !m_matches(*static_cast<QKeyEvent*>(event))) return false;
        // Accepting the override keeps a window shortcut from taking the key first.
        event->accept();
        // The ShortcutOverride event only claims the key; the action runs on the KeyPress that
        // follows, so each press runs it once.
        if (event->type() == QEvent::KeyPress) m_action();
        return true;
    }

private:
    std::function<bool(const QKeyEvent&)> m_matches;
    std::function<void()> m_action;
};

}  // namespace

void ShowListMenu(QWidget& over, const QPoint& globalPosition, const std::vector<ListMenuEntry>& entries) {
    QMenu menu(&over);
    std::function<void()> chosen;
    for (const ListMenuEntry& entry : entries) {
        if (entry.text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        action->setEnabled(entry.enabled);
        action->setShortcut(entry.shortcut);
        // The lambda holds `chosen` and `entry` by reference; both outlive exec. If more than one
        // entry is triggered, the last one's action is kept.
        QObject::connect(action, &QAction::triggered, &menu, [&chosen, &entry] { chosen = entry.action; });
    }
    menu.exec(globalPosition);
    if (chosen) chosen();
}

void TakeKey(QWidget& widget, QKeySequence::StandardKey key, std::function<void()> action) {
    const auto matches = [key](const QKeyEvent& event) { return event.matches(key); };
    widget.installEventFilter(new KeyTaker(widget, matches, std::move(action)));
}

void TakeKey(QWidget& widget, QKeyCombination key, std::function<void()> action) {
    const auto matches = [key](const QKeyEvent& event) { return event.keyCombination() == key; };
    widget.installEventFilter(new KeyTaker(widget, matches, std::move(action)));
}
