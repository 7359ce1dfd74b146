#pragma once
// The main window's size from one run to the next, kept in the user's configuration folder
// ($XDG_CONFIG_HOME/tq7config/tq7config.conf): a box of fifty converters needs a larger list
// than the window's first size, every time.

class QWidget;

// Gives the window the size it had when it was last closed, maximised if it was; nothing the
// first time.
void RestoreWindowSize(QWidget& window);
// Keeps the window's size (its size before it was maximised, and whether it was) for next time.
void RememberWindowSize(const QWidget& window);
