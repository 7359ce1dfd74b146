/*
 * Implements DataExchange. Each call finds a control by identifier in the BuiltDialog and copies
 * one value in the direction m_saving gives. Once MaxChars refuses a value, m_failed stays set and
 * every later call in the same exchange returns at once. The members after the refused one
 * therefore keep their old values, and UpdateData reports the failure.
 */
#include "platform/ui/data_exchange.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/ui/built_dialog.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/seams.h"

namespace platform::ui {

void DataExchange::Control(int id, CWnd& control) {
    if (!m_failed) control.Attach(m_controls.Widget(id));
}

void DataExchange::Text(int id, QString& value) {
    if (m_failed) return;
    QWidget* widget = m_controls.Widget(id);
    // An identifier with no widget leaves both the member and the control as they are.
    if (widget == nullptr) return;
    if (m_saving)
        value = WidgetText(widget);
    else
        SetWidgetText(widget, value);
}

void DataExchange::Radio(int firstId, int& value) {
    if (m_failed) return;
    const auto& controls = m_controls.controls;
    std::size_t first = 0;
    while (first < controls.size() && controls[first].control->id != firstId) ++first;
    std::vector<QRadioButton*> group;
    for (std::size_t i = first; i < controls.size(); ++i) {
        const auto& control = controls[i];
        // The group ends at the next control that starts a group. Controls in the span that are
        // not radio buttons are skipped and get no index. For radio, label, radio, followed by a
        // group start, a check on the second radio saves 1.
        if (i > first && (control.control->style & resources::kGroupStart)) break;
        if (auto* radio = qobject_cast<QRadioButton*>(control.widget)) group.push_back(radio);
    }
    if (m_saving) {
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) value = static_cast<int>(i);
        return;
    }
    // An exclusive group keeps one button checked; showing "none" needs the exclusion off a moment.
    QButtonGroup* buttons = group.empty() ? nullptr : group.front()->group();
    if (buttons != nullptr) buttons->setExclusive(false);
    // A value of -1, or any value outside the group, unchecks every button.
    for (std::size_t i = 0; i < group.size(); ++i) group[i]->setChecked(static_cast<int>(i) == value);
    if (buttons != nullptr) buttons->setExclusive(true);
}

void DataExchange::MaxChars(int id, const QString& value, int count) {
    if (m_failed) return;
    if (!m_saving) {
        // Loading applies the limit only to a line edit; other widget kinds are left unlimited.
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.Widget(id))) edit->setMaxLength(count);
        return;
    }
    // Length is counted in UTF-16 units. With a count of 10, a 12-unit text shows the message,
    // moves the focus to the control and fails the exchange.
    if (value.size() > count) {
        MessageBox(QStringLiteral("Enter no more than %1 characters.").arg(count));
        if (QWidget* widget = m_controls.Widget(id)) widget->setFocus();
        m_failed = true;
    }
}

}  // namespace platform::ui
