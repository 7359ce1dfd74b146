#pragma once
// A report-view list: rows of column texts, each row with a value of its owner's attached.
// Row indices are places in the list as shown, so they change when the list is sorted.

#include <QIcon>
#include <cstdint>
#include <vector>

#include "platform/ui/cwnd.h"

namespace platform::ui {

class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, const QString& title, int widthPixels);
    // Inserts a row with the first column's text; returns its index, or -1.
    int InsertItem(int index, const QString& text);
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const;
    void SetItemData(int row, std::uintptr_t data);
    std::uintptr_t GetItemData(int row) const;  // 0 for a row without data or no row
    // The row carrying that value (not 0); -1 when none does. It does not read every row, so
    // updating many rows of a long list costs in proportion to the rows updated.
    int FindItem(std::uintptr_t data) const;
    // Selects the row and gives it the focus state (the others lose both).
    void SelectItem(int row);
    int GetFirstSelectedItem() const;  // -1 when no row is selected
    std::vector<int> GetSelectedItems() const;
    // Stops and restarts painting around a batch of changes; restarting repaints at once.
    void SetRedraw(bool redraw);

    // The row's note: shown in its tooltip over every column, after a cell's text that is cut.
    void SetItemToolTip(int row, const QString& note);
    void SetItemIcon(int row, const QIcon& icon);  // in the first column; a null icon takes it away
    void SetItemGrayed(int row, bool grayed);
    // What a screen reader says of the row beside each cell's text: the whole row, in words.
    void SetItemSpokenText(int row, const QString& text);
    // Every row gets the height a mark (a small icon) needs and keeps it, sorted or refilled, and
    // the first column's text starts after the mark's room whether or not the row has a mark.
    void ReserveRoomForMarks();
    // The row's first column holds its text across the whole row, as a status row does.
    void SpanItem(int row);

    // A click on a column's header sorts by it, a second click the other way round. Rows sort by
    // their sort keys (their texts where they have none); rows with equal keys stay in the order
    // they were inserted.
    void EnableHeaderSorting();
    void SetItemSortKey(int row, int column, const QString& key);
    // Puts changed or new rows into their places under the current sort, without scrolling;
    // nothing while unsorted.
    void SortAgain();
    // The last column takes the width the others leave, and a cell whose text is cut shows it
    // whole in its tooltip.
    void FitColumnsToWidth();
};

}  // namespace platform::ui
