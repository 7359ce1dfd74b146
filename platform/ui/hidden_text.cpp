/*
 * Puts Filter in front of whatever accessibility update handler was installed before it. For a
 * line edit whose echo mode is not Normal, Filter rebuilds each text insert, remove, update and
 * value change event with every character turned into a star, keeping the change position. All
 * other events, and events of other objects, pass on unchanged. Forward hands each result to the
 * earlier handler, or to Qt's default path when there was none.
 */
#include "platform/ui/hidden_text.h"

#include <QAccessible>
#include <QLineEdit>

namespace platform::ui {
namespace {

// A second install would return Filter as the earlier handler, so Forward would call Filter on
// itself without end.
bool g_installed = false;                            // UI thread only
QAccessible::UpdateHandler g_nextHandler = nullptr;  // one installed before ours

void Filter(QAccessibleEvent* event);

void Forward(QAccessibleEvent* event) {
    if (g_nextHandler != nullptr) return g_nextHandler(event);
    // Without a handler, Qt gives the event to the platform's bridge; ours steps aside for that.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Filter);
}

bool Hidden(const QObject* object) {
    const auto* edit = qobject_cast<const QLineEdit*>(object);
    return edit != nullptr && edit->echoMode() != QLineEdit::Normal;
}

// One star per UTF-16 unit, so reported lengths and positions still match the real text: four
// characters become "****".
QString Stars(const QString& text) { return QString(text.size(), u'*'); }

void Filter(QAccessibleEvent* event) {
    if (!Hidden(event->object())) return Forward(event);
    QObject* box = event->object();
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto& inserted = *static_cast<QAccessibleTextInsertEvent*>(event);
            QAccessibleTextInsertEvent masked(box, inserted.changePosition(), Stars(inserted.textInserted()));
            return Forward(&masked);
        }
        case QAccessible::TextRemoved: {
            const auto& removed = *static_cast<QAccessibleTextRemoveEvent*>(event);
            QAccessibleTextRemoveEvent masked(box, removed.changePosition(), Stars(removed.textRemoved()));
            return Forward(&masked);
        }
        case QAccessible::TextUpdated: {
            const auto& updated = *static_cast<QAccessibleTextUpdateEvent*>(event);
            QAccessibleTextUpdateEvent masked(box, updated.changePosition(), Stars(updated.textRemoved()),
                                              Stars(updated.textInserted()));
            return Forward(&masked);
        }
        case QAccessible::ValueChanged: {
            const auto& changed = *static_cast<QAccessibleValueChangeEvent*>(event);
            QAccessibleValueChangeEvent masked(box, Stars(changed.value().toString()));
            return Forward(&masked);
        }
        default: return Forward(event);
    }
}

}  // namespace

void KeepHiddenTextOffTheBus() {
    if (g_installed) return;
    g_installed = true;
    g_nextHandler = QAccessible::installUpdateHandler(&Filter);
}

}  // namespace platform::ui
