/*
 * Carries out CListCtrl's row and column calls on a QTreeWidget used as a flat list of top-level
 * items, through With and WithOr. Each inserted row is a Row, which holds an integer value and
 * sorts by a per-cell key or its text, then by creation order. PlacesOfData is a child object of
 * the widget that remembers the row of each value so FindItem seldom scans. MarkRoom is a delegate
 * that evens row heights and reserves icon room in column 0. CellTips filters the viewport's
 * tooltip events. Sorting starts with EnableHeaderSorting, and SortAgain reapplies the header's
 * column and order.
 */
#include "platform/ui/list_ctrl.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <unordered_map>

namespace platform::ui {
namespace {

// Roles above Qt::UserRole, apart from Qt's own; the sort key is stored per cell and the note only
// in column 0.
constexpr int kSortKeyRole = Qt::UserRole + 2;
constexpr int kNoteRole = Qt::UserRole + 3;

// Orders by the sort key where a cell has one, else by the text; equal keys by insertion, so that
// sorting is stable whatever happened to the rows meanwhile.
class Row : public QTreeWidgetItem {
public:
    // A static counter gives each Row a higher number than every Row made before it; operator<
    // uses it to break ties.
    Row() : m_sequence(s_next++) {}

    std::uintptr_t Data() const { return m_data; }
    void SetData(std::uintptr_t data) { m_data = data; }

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        // QString::compare orders by character codes, case-sensitively, so keys must sort as text:
        // "9" comes after "10" unless padded to "09".
        const int order = QString::compare(Key(column), static_cast<const Row&>(other).Key(column));
        return order != 0 ? order < 0 : m_sequence < static_cast<const Row&>(other).m_sequence;
    }

private:
    QString Key(int column) const {
        const QVariant key = data(column, kSortKeyRole);
        return key.isValid() ? key.toString() : text(column);
    }

    static inline quint64 s_next = 0;  // UI thread only
    quint64 m_sequence;
    std::uintptr_t m_data = 0;
};

// Null and non-Row items give 0, which PlacesOfData treats as no value: Note skips it and Find
// returns -1.
std::uintptr_t DataOf(const QTreeWidgetItem* item) {
    const auto* row = dynamic_cast<const Row*>(item);
    return row != nullptr ? row->Data() : 0;
}

// Where each row's value was last seen, so that a row is found without reading every row. Sorting,
// inserting and deleting move rows under it; a place that no longer holds the value is noticed
// when it is looked at, and the places are learnt again in one pass, once for all later lookups.
// It lives with the widget, so every control bound to the list shares it.
class PlacesOfData : public QObject {
public:
    explicit PlacesOfData(QTreeWidget& list) : QObject(&list), m_list(list) {}

    // Made on first use and parented to the list, so it is deleted with the list.
    static PlacesOfData& Of(QTreeWidget& list) {
        // Not a Q_OBJECT class, so Qt's casts would take any child for one.
        for (QObject* child : list.children())
            if (auto* places = dynamic_cast<PlacesOfData*>(child)) return *places;
        return *new PlacesOfData(list);
    }

    void Note(std::uintptr_t data, int row) {
        if (data != 0) m_place[data] = row;
    }

    // The remembered row is tried first. A value never noted returns -1 without a scan, and only a
    // stale place costs a full Relearn. Example: value 7 is noted at row 2 and row 0 is deleted;
    // row 2 now holds another value, and Relearn finds 7 at row 1.
    int Find(std::uintptr_t data) {
        if (data == 0) return -1;
        if (const int row = Seen(data); row >= 0) return row;
        if (!m_place.contains(data)) return -1;
        Relearn();
        return Seen(data);
    }

private:
    int Seen(std::uintptr_t data) const {
        const auto place = m_place.find(data);
        if (place == m_place.end()) return -1;
        const QTreeWidgetItem* item = m_list.topLevelItem(place->second);
        // The item is null when rows were deleted and the remembered row is past the end.
        return item != nullptr && DataOf(item) == data ? place->second : -1;
    }

    void Relearn() {
        m_place.clear();
        // The first row carrying a value wins, as a search from the top would find it.
        for (int row = m_list.topLevelItemCount() - 1; row >= 0; --row) Note(DataOf(m_list.topLevelItem(row)), row);
    }

    QTreeWidget& m_list;
    std::unordered_map<std::uintptr_t, int> m_place;
};

// Rows of one height, enough for a mark, and the first column's text after the mark's room in
// every row: a row's height would otherwise follow whichever row the view measured first, and
// marked rows would be indented.
class MarkRoom : public QStyledItemDelegate {
public:
    explicit MarkRoom(QTreeWidget& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // One pixel more than the style's focus margin on each side: with 16-pixel text and icons
        // and a margin metric of 2, rows are 22 pixels high.
        const int margin = m_list.style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, &m_list) + 1;
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(m_list.fontMetrics().height(), m_list.iconSize().height()) + 2 * margin);
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != 0) return;
        // Column 0 always claims decoration room, even without an icon, so its text starts at the
        // same x in every row.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = m_list.iconSize();
    }

private:
    QTreeWidget& m_list;
};

// Tooltips of the list's cells: the text when the column is too narrow for it, and the row's note.
class CellTips : public QObject {
public:
    explicit CellTips(QTreeWidget& list) : QObject(&list), m_list(list) {}

    bool eventFilter(QObject*, QEvent* event) override {
        // Every tooltip event is consumed below, so the view's own tooltips never show; other
        // events pass through.
        if (event->type() != QEvent::ToolTip) return false;
        const QPoint place = static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex cell = m_list.indexAt(place);
        const QTreeWidgetItem* item = m_list.itemAt(place);
        QStringList lines;
        if (item != nullptr) {
            const QString text = item->text(cell.column());
            const bool markRoom = !item->icon(cell.column()).isNull() ||
                                  (cell.column() == 0 && dynamic_cast<MarkRoom*>(m_list.itemDelegate()) != nullptr);
            // Room is the cell width less the focus margins on both sides, less the icon and 4
            // pixels where a mark precedes the text: 100 - 2*2 - (16 + 4) leaves 76 pixels for the
            // text.
            const int room = m_list.visualRect(cell).width() -
                             2 * m_list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) -
                             (markRoom ? m_list.iconSize().width() + 4 : 0);
            if (m_list.fontMetrics().horizontalAdvance(text) > room) lines << text;
            // Read from column 0, so the note shows whichever cell of the row is hovered.
            const QString note = item->data(0, kNoteRole).toString();
            if (!note.isEmpty()) lines << note;
        }
        if (lines.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), lines.join('\n'), m_list.viewport());
        return true;
    }

private:
    QTreeWidget& m_list;
};

}  // namespace

int CListCtrl::InsertColumn(int column, const QString& title, int widthPixels) {
    return WithOr<QTreeWidget>(-1, [&](QTreeWidget* list) {
        // A column past the end becomes the last one; the index actually used is returned.
        const int count = qMin(column, list->columnCount());
        QStringList titles;
        for (int i = 0; i < list->columnCount(); ++i) titles << list->headerItem()->text(i);
        titles.insert(count, title);
        list->setColumnCount(static_cast<int>(titles.size()));
        // Titles are rebuilt as a list so those after the new column shift right with their
        // columns.
        list->setHeaderLabels(titles);
        list->setColumnWidth(count, widthPixels);
        return count;
    });
}

int CListCtrl::InsertItem(int index, const QString& text) {
    return WithOr<QTreeWidget>(-1, [&](QTreeWidget* list) {
        // Clamped: -5 inserts at the top, and 99 in a three-row list inserts at row 3.
        const int row = qBound(0, index, list->topLevelItemCount());
        auto* item = new Row;
        item->setText(0, text);
        list->insertTopLevelItem(row, item);
        return row;
    });
}

bool CListCtrl::SetItemText(int row, int column, const QString& text) {
    return WithOr<QTreeWidget>(false, [&](QTreeWidget* list) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item == nullptr || column < 0 || column >= list->columnCount()) return false;
        item->setText(column, text);
        return true;
    });
}

QString CListCtrl::GetItemText(int row, int column) const {
    return WithOr<QTreeWidget>(QString(), [&](QTreeWidget* list) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        return item != nullptr ? item->text(column) : QString();
    });
}

bool CListCtrl::DeleteItem(int row) {
    return WithOr<QTreeWidget>(false, [&](QTreeWidget* list) {
        // takeTopLevelItem gives null for a row out of range, so the result is false, and deleting
        // null does nothing.
        QTreeWidgetItem* item = list->takeTopLevelItem(row);
        delete item;
        return item != nullptr;
    });
}

void CListCtrl::DeleteAllItems() {
    With<QTreeWidget>([](QTreeWidget* list) { list->clear(); });
}

int CListCtrl::GetItemCount() const {
    return WithOr<QTreeWidget>(0, [](QTreeWidget* list) { return list->topLevelItemCount(); });
}

void CListCtrl::SetItemData(int row, std::uintptr_t data) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        // Only Row items hold a value; Note lets FindItem reach the row without a scan.
        if (auto* item = dynamic_cast<Row*>(list->topLevelItem(row))) {
            item->SetData(data);
            PlacesOfData::Of(*list).Note(data, row);
        }
    });
}

std::uintptr_t CListCtrl::GetItemData(int row) const {
    return WithOr<QTreeWidget>(std::uintptr_t{0}, [&](QTreeWidget* list) { return DataOf(list->topLevelItem(row)); });
}

int CListCtrl::FindItem(std::uintptr_t data) const {
    return WithOr<QTreeWidget>(-1, [&](QTreeWidget* list) { return PlacesOfData::Of(*list).Find(data); });
}

void CListCtrl::SelectItem(int row) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        if (QTreeWidgetItem* item = list->topLevelItem(row)) {
            list->clearSelection();
            item->setSelected(true);
            // NoUpdate moves the current item without changing the selection just made.
            list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    });
}

int CListCtrl::GetFirstSelectedItem() const {
    const std::vector<int> rows = GetSelectedItems();
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> CListCtrl::GetSelectedItems() const {
    return WithOr<QTreeWidget>(std::vector<int>{}, [](QTreeWidget* list) {
        std::vector<int> rows;
        // Rows are collected top to bottom, so GetFirstSelectedItem returns the topmost selected
        // row.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->isSelected()) rows.push_back(row);
        return rows;
    });
}

void CListCtrl::SetRedraw(bool redraw) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        list->setUpdatesEnabled(redraw);
        // repaint draws at once rather than waiting for the event loop.
        if (redraw) list->viewport()->repaint();
    });
}

void CListCtrl::SetItemToolTip(int row, const QString& note) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setData(0, kNoteRole, note);
    });
}

void CListCtrl::SetItemIcon(int row, const QIcon& icon) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setIcon(0, icon);
    });
}

void CListCtrl::ReserveRoomForMarks() {
    With<QTreeWidget>([](QTreeWidget* list) {
        const int side = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
        list->setIconSize(QSize(side, side));
        // The list owns the delegate; rows take the style's small icon size.
        list->setItemDelegate(new MarkRoom(*list));
    });
}

void CListCtrl::SpanItem(int row) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setFirstColumnSpanned(true);
    });
}

void CListCtrl::SetItemGrayed(int row, bool grayed) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item == nullptr) return;
        // Graying uses the palette's disabled text colour; an empty brush restores the default
        // colour.
        const QBrush brush = grayed ? list->palette().brush(QPalette::Disabled, QPalette::Text) : QBrush();
        for (int column = 0; column < list->columnCount(); ++column) item->setForeground(column, brush);
    });
}

void CListCtrl::SetItemSpokenText(int row, const QString& text) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item == nullptr) return;
        for (int column = 0; column < list->columnCount(); ++column)
            item->setData(column, Qt::AccessibleDescriptionRole, text);
    });
}

void CListCtrl::EnableHeaderSorting() {
    With<QTreeWidget>([](QTreeWidget* list) {
        QHeaderView* header = list->header();
        header->setSectionsClickable(true);
        // Unsorted until a click; the header turns a second click on a column into the other order
        // itself, and a column clicked first sorts upwards.
        header->setSortIndicator(-1, Qt::AscendingOrder);
        header->setSortIndicatorShown(false);
        for (int column = 0; column < list->columnCount(); ++column)
            list->headerItem()->setData(column, Qt::InitialSortOrderRole, Qt::AscendingOrder);
        QObject::connect(header, &QHeaderView::sectionClicked, list, [list, header] {
            header->setSortIndicatorShown(true);
            // Each click sorts once, by the column and order the indicator now shows.
            list->sortItems(header->sortIndicatorSection(), header->sortIndicatorOrder());
        });
    });
}

void CListCtrl::SetItemSortKey(int row, int column, const QString& key) {
    With<QTreeWidget>([&](QTreeWidget* list) {
        // Row::Key uses this key in place of the cell's text.
        if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setData(column, kSortKeyRole, key);
    });
}

void CListCtrl::SortAgain() {
    With<QTreeWidget>([](QTreeWidget* list) {
        const QHeaderView* header = list->header();
        // Before the first header click there is no order to apply again.
        if (!header->isSortIndicatorShown()) return;
        // Rows move under the view; the view itself stays where the user left it.
        const int top = list->verticalScrollBar()->value();
        list->sortItems(header->sortIndicatorSection(), header->sortIndicatorOrder());
        list->verticalScrollBar()->setValue(top);
    });
}

void CListCtrl::FitColumnsToWidth() {
    With<QTreeWidget>([](QTreeWidget* list) {
        list->header()->setStretchLastSection(true);
        // Tooltip events are delivered to the viewport, so CellTips filters there.
        list->viewport()->installEventFilter(new CellTips(*list));
    });
}

}  // namespace platform::ui
