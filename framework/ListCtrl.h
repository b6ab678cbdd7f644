#pragma once
// The result list: a report-style table of columns and rows.
//
// This is the model that stands in for the platform's list view and its
// header control. The parse writes it, the window's view shows it, and every
// copy, print and export reads it, so it is the only copy of the results
// once a parse has finished. Columns have a caption, an alignment and a
// width in pixels; rows have one text per column and an image index; any
// rows may be selected.
//
// Rows are read as shown: a filter may hide rows and a sort may order them,
// and every read by index (GetItemCount, GetItemText, ...) sees the shown
// rows in the shown order. Rows deleted by DeleteSelectedItems are kept for
// UndoDelete until the next DeleteAllItems.
//
// Reads of a row or column that does not exist give an empty text (or -1 for
// an image) and writes to one change nothing, as the platform control does.

#include "ListOrder.h"
#include "ListRow.h"
#include "Memory.h"
#include "RowStore.h"
#include "StringTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

enum EColumnFormat { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

// Extended styles of the report view, as the window sets them.
enum : unsigned {
    LVS_EX_GRIDLINES = 0x01,
    LVS_EX_SUBITEMIMAGES = 0x02,
    LVS_EX_FULLROWSELECT = 0x20,
};

// Told about every change, in pairs around it, so that a view can keep its
// own bookkeeping (a Qt item model) exactly in step. While redraw is off
// (SetRedraw(false)) single changes are not reported; the whole stretch is
// reported as one reset instead.
class IListObserver
{
public:
    virtual ~IListObserver() = default;
    virtual void OnBeginReset() = 0;
    virtual void OnEndReset() = 0;
    virtual void OnBeginInsertRow(int nRow) = 0;
    virtual void OnEndInsertRow() = 0;
    virtual void OnBeginRemoveRow(int nRow) = 0;
    virtual void OnEndRemoveRow() = 0;
    virtual void OnBeginInsertColumn(int nCol) = 0;
    virtual void OnEndInsertColumn() = 0;
    virtual void OnBeginRemoveColumn(int nCol) = 0;
    virtual void OnEndRemoveColumn() = 0;
    virtual void OnCellChanged(int nRow, int nCol) = 0;
    virtual void OnColumnChanged(int nCol) = 0;
    virtual void OnSelectionChanged(int nRow) = 0;
    // The list is going away; the observer must forget it.
    virtual void OnListDestroyed() = 0;
};

class CListCtrl
{
public:
    // The size of the platform's text buffers that bounded reads emulate: a
    // read into a 256-byte buffer yields at most 255 bytes.
    static constexpr int kTextBuffer = 256;

    CListCtrl() = default;
    virtual ~CListCtrl();
    CListCtrl(const CListCtrl&) = delete;
    CListCtrl& operator=(const CListCtrl&) = delete;

    void SetObserver(IListObserver* pObserver) { m_pObserver = pObserver; }

    // --- header ---
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Inserts a column before nCol (clamped to the end) and returns its index.
    int InsertColumn(int nCol, const CString& strCaption, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    bool DeleteColumn(int nCol);
    // The caption as a read into a buffer of nBuffer bytes gives it: at most
    // nBuffer - 1 bytes.
    CString GetColumnCaption(int nCol, int nBuffer = kTextBuffer) const;
    // The caption whole, for the view.
    CString GetColumnCaptionWhole(int nCol) const;
    int GetColumnFormat(int nCol) const;
    // Right minus left of the column's header item.
    int GetColumnWidth(int nCol) const;
    bool SetColumnWidth(int nCol, int nWidth);

    // --- rows ---
    // The rows shown: without those the filter hides.
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // The rows shown and those the filter hides.
    int GetTotalItemCount() const { return static_cast<int>(m_rows.size() + m_hidden.size()); }
    // Inserts a row before nItem (clamped to the end) whose first cell is
    // strText; returns its index, or -1 on failure. In the order of adding
    // it comes before the row it was inserted before (after the last row at
    // the end). Rows added go where they are put, whatever the sort and the
    // filter; SortItems or SetFilter places them.
    int InsertItem(int nItem, std::string_view strText, int nImage = -1);
    bool SetItemText(int nItem, int nSubItem, std::string_view strText);
    // Appends a row whose first nCount cells are the texts (at most one per
    // column; empty texts are cells never set); returns its index.
    int AppendItem(const std::string_view* pTexts, int nCount, int nImage = -1);
    // The whole cell text, of any length; empty when never set.
    CString GetItemText(int nItem, int nSubItem) const;
    std::string_view GetItemTextView(int nItem, int nSubItem) const;
    // The texts of the first nCount cells of a row in one pass (fewer when
    // the list has fewer columns); returns how many were written.
    int GetItemTexts(int nItem, std::string_view* pTexts, int nCount) const;
    // The cell text as a read into a buffer of nBuffer bytes gives it.
    CString GetItemTextBounded(int nItem, int nSubItem, int nBuffer = kTextBuffer) const;
    int GetItemImage(int nItem) const;
    bool DeleteItem(int nItem);
    // Also forgets the rows kept for UndoDelete, the sort and the filter.
    bool DeleteAllItems();

    // --- selection ---
    // The first selected row after nStart (-1 starts before the first row).
    int GetNextSelectedItem(int nStart = -1) const;
    // Selects nItem alone; -1 selects none.
    void SetSelectedItem(int nItem);
    int GetSelectedCount() const { return m_nSelectedCount; }
    bool IsItemSelected(int nItem) const;
    // Selects or deselects the rows nFirst to nLast (clamped to the rows).
    void SelectItems(int nFirst, int nLast, bool bSelect);

    // --- deletes that can be undone ---
    // Deletes the selected rows, kept for UndoDelete; returns how many.
    int DeleteSelectedItems();
    // Brings back the rows of the last DeleteSelectedItems, selected, each
    // at its place in the order of adding under the sort and the filter.
    bool UndoDelete();
    // Deletes again the rows the last UndoDelete brought back.
    bool RedoDelete();
    bool CanUndoDelete() const { return !m_undo.empty(); }
    bool CanRedoDelete() const { return !m_redo.empty(); }

    // --- sort and filter (ListOrder.h) ---
    // Sorts by the column (-1: the order of adding); bDescending reverses it.
    void SortItems(int nColumn, bool bDescending);
    // Shows the rows with a cell of the column (-1: any) that contains
    // strText, ASCII letters of either case alike; an empty text shows all.
    void SetFilter(std::string_view strText, int nColumn);
    const CRowArrangement& GetArrangement() const { return m_arrangement; }
    // The arrangement with the sort or the filter changed as SortItems or
    // SetFilter would change it.
    CRowArrangement WithSort(int nColumn, bool bDescending) const;
    CRowArrangement WithFilter(std::string_view strText, int nColumn) const;
    // SortItems and SetFilter in two steps, for a large list: the rows are
    // worked out from the list, which nothing may change meanwhile (another
    // thread may do it; false when pProgress was cancelled), and then taken
    // in one step, told to the observer as one reset.
    bool ArrangeApart(const CRowArrangement& arrangement, listorder::CArrangedRows& arranged,
                      CWorkProgress* pProgress) const;
    void TakeArranged(const CRowArrangement& arrangement, listorder::CArrangedRows& arranged);
    bool IsFiltered() const { return !m_arrangement.strFilter.empty(); }

    // --- style and drawing ---
    void SetExtendedStyle(unsigned nStyle) { m_nExtendedStyle = nStyle; }
    unsigned GetExtendedStyle() const { return m_nExtendedStyle; }
    // Off: changes are gathered and reported as one reset when it is turned on.
    void SetRedraw(bool bRedraw);

    // Reserves room for nRows rows, a hint for large fills.
    void ReserveItems(size_t nRows) { m_rows.reserve(nRows); }

    // Replaces this list's columns and rows by other's, which is left
    // without columns and rows, in one step that the observer hears of as
    // one reset; no row is selected afterwards. Lets a list filled apart
    // (on another thread) take the place of the one a view shows.
    void TakeRowsFrom(CListCtrl& other);

private:
    struct CColumn
    {
        CString strCaption;
        int nFormat = LVCFMT_LEFT;
        int nWidth = 0;
    };
    using CRow = CListRow;

    bool Notifying() const { return m_pObserver != nullptr && m_bRedraw; }
    // The kept rows: shown, hidden and deleted for UndoDelete.
    std::vector<CRowVector*> StoredRows();
    // Inline, as the sources of the list (ListCtrl*.cpp) each keep it in
    // their changes of rows and columns.
    void CompactStore()
    {
        if (m_store.IsWasteful())
            m_store.Compact(StoredRows());
    }
    // Deletes the row, kept for UndoDelete.
    int DeleteItemKept(int nItem);
    // Orders and filters the rows again, told to the observer as a reset.
    void Rearrange(const CRowArrangement& arrangement);
    void ClearSelection();

    std::vector<CColumn> m_columns;
    CRowVector m_rows;
    CRowStore m_store;
    unsigned m_nExtendedStyle = 0;
    bool m_bRedraw = true;
    IListObserver* m_pObserver = nullptr;
    // The rows the filter hides, and those of each delete that can be
    // undone; the order of adding of each delete that can be redone.
    CRowVector m_hidden;
    std::vector<CRowVector> m_undo;
    std::vector<std::vector<std::uint32_t>> m_redo;
    CRowArrangement m_arrangement;
    // The rows are as m_arrangement shows and hides them (none added or
    // changed since).
    bool m_bArranged = false;
    std::uint32_t m_nNextSeq = 0;
    int m_nSelectedCount = 0;
};
