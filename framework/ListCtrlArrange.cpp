// The result list's sort and filter (ListOrder.h does the work).

#include "ListCtrl.h"

#include <algorithm>

// Returns a copy of the current arrangement with only the sort changed. A column at or past the
// column count, or below -1, becomes -1, the order of adding: with 3 columns, 5 and -4 both give
// -1, and 2 stays 2.
CRowArrangement CListCtrl::WithSort(int nColumn, bool bDescending) const
{
    CRowArrangement arrangement = m_arrangement;
    arrangement.nSortColumn = nColumn < GetColumnCount() ? std::max(nColumn, -1) : -1;
    arrangement.bDescending = bDescending;
    return arrangement;
}

// Returns a copy of the current arrangement with only the filter changed. The filter column is
// clamped the same way as the sort column, and -1 means a cell of any column.
CRowArrangement CListCtrl::WithFilter(std::string_view strText, int nColumn) const
{
    CRowArrangement arrangement = m_arrangement;
    arrangement.strFilter.assign(strText);
    arrangement.nFilterColumn = nColumn < GetColumnCount() ? std::max(nColumn, -1) : -1;
    return arrangement;
}

void CListCtrl::SortItems(int nColumn, bool bDescending)
{
    Rearrange(WithSort(nColumn, bDescending));
}

void CListCtrl::SetFilter(std::string_view strText, int nColumn)
{
    Rearrange(WithFilter(strText, nColumn));
}

// Reads the rows without changing them and returns false only when pProgress is cancelled. The
// current arrangement is passed as the previous one only while m_bArranged holds, so a filter that
// narrows the current one can skip the sort.
bool CListCtrl::ArrangeApart(const CRowArrangement& arrangement, listorder::CArrangedRows& arranged,
                             CWorkProgress* pProgress) const
{
    return listorder::ArrangeInto(
        m_rows, m_hidden, arrangement, m_bArranged ? &m_arrangement : nullptr,
        [this](const CRow& row) { return m_store.RowBytes(row); }, arranged, pProgress);
}

// The observer's reset brackets the whole swap. The selected count is rebuilt from the shown rows,
// because rows the filter moved to the hidden list come back unselected.
void CListCtrl::TakeArranged(const CRowArrangement& arrangement, listorder::CArrangedRows& arranged)
{
    if (Notifying())
        m_pObserver->OnBeginReset();
    m_rows.swap(arranged.shown);
    m_hidden.swap(arranged.hidden);
    arranged = listorder::CArrangedRows();
    m_arrangement = arrangement;
    m_bArranged = true;
    m_nSelectedCount = 0;
    for (const CRow& row : m_rows)
        m_nSelectedCount += row.bSelected;
    if (Notifying())
        m_pObserver->OnEndReset();
}

// With no progress object the work cannot be cancelled, so the result of ArrangeApart is always
// taken.
void CListCtrl::Rearrange(const CRowArrangement& arrangement)
{
    listorder::CArrangedRows arranged;
    ArrangeApart(arrangement, arranged, nullptr);
    TakeArranged(arrangement, arranged);
}
