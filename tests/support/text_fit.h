#pragma once
// Whether every text a window shows fits the control that shows it: a label's lines within its
// box, a button's or a group's caption within its width, a list cell's text beside its icon within
// its column and its row. Each text that does not fit is one failure naming it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <climits>

namespace testsupport {

inline std::string Quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

inline void ExpectLabelFits(const QLabel& label) {
    if (label.text().isEmpty()) return;
    const QRect box = label.contentsRect();
    const int flags = (label.wordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop;
    const QRect needed = label.fontMetrics().boundingRect(QRect(0, 0, box.width(), INT_MAX), flags, label.text());
    EXPECT_LE(needed.width(), box.width()) << Quoted(label.text()) << " is wider than its control";
    EXPECT_LE(needed.height(), box.height())
        << Quoted(label.text()) << " needs " << needed.height() << " px, its control is " << box.height() << " px high";
}

inline void ExpectButtonFits(const QAbstractButton& button) {
    if (button.text().isEmpty()) return;
    QString shown = button.text();
    shown.remove(QLatin1Char('&'));
    const int text = button.fontMetrics().horizontalAdvance(shown);
    int room = button.width();
    if (qobject_cast<const QPushButton*>(&button) != nullptr) {
        room -= 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    } else {
        // A radio button or a check box: its mark and the space after it come first.
        QStyleOptionButton option;
        option.initFrom(&button);
        const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
        room -= button.style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                            &option, &button);
        room -= button.style()->pixelMetric(
            radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, &option, &button);
    }
    EXPECT_LE(text, room) << Quoted(button.text()) << " is wider than its button";
    EXPECT_LE(button.fontMetrics().height(), button.height()) << Quoted(button.text()) << " is taller than its button";
}

inline void ExpectGroupTitleFits(const QGroupBox& group) {
    if (group.title().isEmpty()) return;
    EXPECT_LE(group.fontMetrics().horizontalAdvance(group.title()), group.width() - 16)
        << Quoted(group.title()) << " is wider than its group";
}

// Every cell of every row: its text and icon within its column (or the whole row, for a row whose
// first column spans it), and the row tall enough for both.
inline void ExpectListCellsFit(const QTreeWidget& list) {
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *list.topLevelItem(row);
        const QRect rowRect = list.visualItemRect(&item);
        const bool spanned = item.isFirstColumnSpanned();
        for (int column = 0; column < list.columnCount(); ++column) {
            const QString text = item.text(column);
            const bool hasIcon = !item.icon(column).isNull();
            if (text.isEmpty() && !hasIcon) continue;
            int width = 2 * margin + list.fontMetrics().horizontalAdvance(text);
            int height = list.fontMetrics().height();
            if (hasIcon) {
                width += list.iconSize().width() + margin;
                height = std::max(height, list.iconSize().height());
            }
            const int room = spanned ? list.viewport()->width() : list.header()->sectionSize(column);
            EXPECT_LE(width, room) << Quoted(text) << " in column " << column << " is cut off";
            EXPECT_LE(height, rowRect.height()) << Quoted(text) << " in column " << column << " is taller than its row";
            if (spanned) break;
        }
    }
}

// Every visible text of the window, as it shows now.
inline void ExpectTextsFit(const QWidget& window) {
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) ExpectLabelFits(*label);
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // A header's sections and a combo box's arrow are buttons without a caption of their own.
            if (qobject_cast<const QPushButton*>(button) != nullptr ||
                qobject_cast<const QRadioButton*>(button) != nullptr ||
                qobject_cast<const QCheckBox*>(button) != nullptr)
                ExpectButtonFits(*button);
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget)) ExpectGroupTitleFits(*group);
        if (const auto* list = qobject_cast<const QTreeWidget*>(widget)) ExpectListCellsFit(*list);
    }
}

}  // namespace testsupport
