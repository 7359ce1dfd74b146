#pragma once
// Typing as a person does: every key goes to the widget that has the focus when it is pressed, so a
// control that moves the focus while text is typed is tested the way it is used.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Makes the shown window the active one: only an active window's widgets get key focus.
inline void Activate(QWidget& window) {
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

inline void ShowActive(QWidget& window) {
    window.show();
    Activate(window);
}

inline QWidget* Focused() {
    QWidget* focused = QApplication::focusWidget();
    EXPECT_NE(focused, nullptr) << "no widget has the focus";
    return focused;
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* focused = Focused()) QTest::keyClick(focused, key, modifiers);
}

inline void Press(const QKeySequence::StandardKey key) {
    const QKeySequence sequence(key);
    ASSERT_FALSE(sequence.isEmpty());
    const QKeyCombination combination = sequence[0];
    Press(combination.key(), combination.keyboardModifiers());
}

// Each character of `text` as its own key press.
inline void Type(const QString& text) {
    for (const QChar c : text)
        if (QWidget* focused = Focused()) QTest::keyClick(focused, c.toLatin1());
}

}  // namespace testsupport
