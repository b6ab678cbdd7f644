// The result list's selection and its deletes of rows, those that can be
// undone among them.

#include "ListCtrl.h"

#include <algorithm>

// Removes a row for good, so it is never put on the undo stack. An index outside the shown rows
// returns false and changes nothing. The store is cleared once no row is left shown, hidden or
// held for undo, and is compacted otherwise.
bool CListCtrl::DeleteItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return false;
    if (Notifying())
        m_pObserver->OnBeginRemoveRow(nItem);
    // The selection changes only if the removed row was selected; the observer is then given the
    // first row still selected.
    const bool bSelectionChanged = m_rows[static_cast<size_t>(nItem)].bSelected != 0;
    m_nSelectedCount -= bSelectionChanged ? 1 : 0;
    m_store.ForgetRow(m_rows[static_cast<size_t>(nItem)]);
    m_rows.erase(m_rows.begin() + nItem);
    if (m_rows.empty() && m_hidden.empty() && m_undo.empty())
        m_store.Clear();
    else
        CompactStore();
    if (Notifying()) {
        m_pObserver->OnEndRemoveRow();
        if (bSelectionChanged)
            m_pObserver->OnSelectionChanged(GetNextSelectedItem(-1));
    }
    return true;
}

// With nStart at -1 the search begins at row 0. A zero count answers at once, without a scan.
int CListCtrl::GetNextSelectedItem(int nStart) const
{
    if (m_nSelectedCount == 0)
        return -1;
    for (size_t i = static_cast<size_t>(std::max(nStart + 1, 0)); i < m_rows.size(); ++i) {
        if (m_rows[i].bSelected != 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CListCtrl::SetSelectedItem(int nItem)
{
    if (nItem < -1 || nItem >= GetItemCount())
        nItem = -1;
    // Returns without notifying when the row is already the only one selected: with nItem 3, a
    // count of 1 and row 3 selected, nothing changes.
    if (m_nSelectedCount == (nItem < 0 ? 0 : 1) && (nItem < 0 || IsItemSelected(nItem)))
        return;
    ClearSelection();
    if (nItem >= 0) {
        m_rows[static_cast<size_t>(nItem)].bSelected = 1;
        m_nSelectedCount = 1;
    }
    if (Notifying())
        m_pObserver->OnSelectionChanged(nItem);
}

bool CListCtrl::IsItemSelected(int nItem) const
{
    return nItem >= 0 && nItem < GetItemCount() &&
        m_rows[static_cast<size_t>(nItem)].bSelected != 0;
}

// The range is clamped to the shown rows, and nFirst past nLast does nothing. Only rows whose
// state flips change the count and cause a notification.
void CListCtrl::SelectItems(int nFirst, int nLast, bool bSelect)
{
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, GetItemCount() - 1);
    bool bChanged = false;
    for (int i = nFirst; i <= nLast; ++i) {
        CRow& row = m_rows[static_cast<size_t>(i)];
        if ((row.bSelected != 0) == bSelect)
            continue;
        row.bSelected = bSelect ? 1 : 0;
        m_nSelectedCount += bSelect ? 1 : -1;
        bChanged = true;
    }
    if (bChanged && Notifying())
        m_pObserver->OnSelectionChanged(GetNextSelectedItem(-1));
}

// No notification is sent here; callers that change the selection send it.
void CListCtrl::ClearSelection()
{
    if (m_nSelectedCount == 0)
        return;
    for (CRow& row : m_rows)
        row.bSelected = 0;
    m_nSelectedCount = 0;
}

// Several rows go onto the undo stack as one entry, so one undo brings all of them back. A new
// delete empties the redo stack.
int CListCtrl::DeleteSelectedItems()
{
    const int nCount = m_nSelectedCount;
    if (nCount == 0)
        return 0;
    // One row is told as its removal, so that the view keeps its place.
    if (nCount == 1)
        return DeleteItemKept(GetNextSelectedItem(-1));
    if (Notifying())
        m_pObserver->OnBeginReset();
    m_undo.push_back(listorder::TakeSelected(m_rows));
    m_redo.clear();
    m_nSelectedCount = 0;
    if (Notifying())
        m_pObserver->OnEndReset();
    return nCount;
}

// nItem must be a valid shown row. The count becomes 0 because this is only called when that row
// was the only one selected.
int CListCtrl::DeleteItemKept(int nItem)
{
    if (Notifying())
        m_pObserver->OnBeginRemoveRow(nItem);
    m_undo.emplace_back(1, m_rows[static_cast<size_t>(nItem)]);
    m_rows.erase(m_rows.begin() + nItem);
    m_redo.clear();
    m_nSelectedCount = 0;
    if (Notifying()) {
        m_pObserver->OnEndRemoveRow();
        m_pObserver->OnSelectionChanged(-1);
    }
    return 1;
}

// Brings back the last deleted group as the only selection. Its sequence numbers are sorted so
// that RedoDelete can find the rows by binary search.
bool CListCtrl::UndoDelete()
{
    if (m_undo.empty())
        return false;
    ClearSelection();
    CRowVector& rows = m_undo.back();
    std::vector<std::uint32_t> seqs;
    seqs.reserve(rows.size());
    for (CRow& row : rows) {
        row.bSelected = 1;
        seqs.push_back(row.nSeq);
    }
    std::sort(seqs.begin(), seqs.end());
    m_hidden.insert(m_hidden.end(), rows.begin(), rows.end());
    m_undo.pop_back();
    m_redo.push_back(std::move(seqs));
    m_bArranged = false; // the rows brought back are to be placed
    // The full arrangement places the returned rows by the filter and sort; rows the filter hides
    // end up unselected.
    Rearrange(m_arrangement);
    return true;
}

// The rows are taken from both lists because the filter may have hidden some of them since the
// undo. Subtracting the selected ones keeps the count in step with the shown rows.
bool CListCtrl::RedoDelete()
{
    if (m_redo.empty())
        return false;
    const std::vector<std::uint32_t> seqs = std::move(m_redo.back());
    m_redo.pop_back();
    if (Notifying())
        m_pObserver->OnBeginReset();
    CRowVector rows = listorder::TakeBySeq(m_rows, seqs);
    const CRowVector hidden = listorder::TakeBySeq(m_hidden, seqs);
    rows.insert(rows.end(), hidden.begin(), hidden.end());
    for (const CRow& row : rows)
        m_nSelectedCount -= row.bSelected;
    m_undo.push_back(std::move(rows));
    if (Notifying())
        m_pObserver->OnEndReset();
    return true;
}
