#pragma once
// The menu a right-click on the converter list opens, and the keys the list takes besides its own.

#include <QKeySequence>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

struct ListMenuEntry {
    QString text;  // empty: a separator
    std::function<void()> action;
    bool enabled = true;
    QKeySequence shortcut = {};  // shown beside the text; the key itself is bound elsewhere
};

// Shows the menu at the screen position and waits until it closes; a chosen entry's action runs
// after that, when the menu is gone.
void ShowListMenu(QWidget& over, const QPoint& globalPosition, const std::vector<ListMenuEntry>& entries);

// While the widget has the focus, the key runs `action` instead of what the widget would do
// with it (a list copies its current cell's text on Ctrl+C).
void TakeKey(QWidget& widget, QKeySequence::StandardKey key, std::function<void()> action);
void TakeKey(QWidget& widget, QKeyCombination key, std::function<void()> action);
