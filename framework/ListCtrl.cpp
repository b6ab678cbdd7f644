/*
 * Edits and reads the list's columns and rows. Each change is told to the observer as a Begin/End
 * pair, but only while Notifying. It clears m_bArranged and updates the cells of every stored row
 * set (shown, hidden and kept for undo) through m_store. CompactStore then reclaims space. Column
 * edits also shift the sort and filter column indices, and row inserts keep nSeq, the order of
 * adding, consistent.
 */
#include "ListCtrl.h"

#include "RowCells.h"

#include <algorithm>

CListCtrl::~CListCtrl()
{
    // The observer is told even while redraw is off, so that it drops its pointer before the list
    // is gone.
    if (m_pObserver != nullptr)
        m_pObserver->OnListDestroyed();
}

int CListCtrl::InsertColumn(int nCol, const CString& strCaption, int nFormat, int nWidth,
                            int /*nSubItem*/)
{
    if (nCol < 0)
        return -1;
    // An index past the end appends: with 3 columns, nCol 7 becomes 3.
    nCol = std::min(nCol, GetColumnCount());
    if (Notifying())
        m_pObserver->OnBeginInsertColumn(nCol);
    CColumn column;
    column.strCaption = strCaption;
    column.nFormat = nFormat;
    column.nWidth = nWidth < 0 ? 0 : nWidth;
    m_bArranged = false;
    m_columns.insert(m_columns.begin() + nCol, column);
    // A new last column needs no stored cell, as a cell past a row's stored bytes reads as empty;
    // any other gets a cell in every row set, so later cells keep their columns.
    if (nCol < GetColumnCount() - 1) {
        for (CRowVector* pRows : StoredRows()) {
            for (CRow& row : *pRows)
                m_store.InsertCell(row, nCol);
        }
    }
    CompactStore();
    // Sort and filter columns at or after the new one move right: a sort by column 2 becomes a
    // sort by 3 when a column goes in at 1; -1 (none) stays.
    for (int* pColumn : {&m_arrangement.nSortColumn, &m_arrangement.nFilterColumn}) {
        if (*pColumn >= nCol)
            ++*pColumn;
    }
    if (Notifying())
        m_pObserver->OnEndInsertColumn();
    return nCol;
}

bool CListCtrl::DeleteColumn(int nCol)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return false;
    if (Notifying())
        m_pObserver->OnBeginRemoveColumn(nCol);
    m_columns.erase(m_columns.begin() + nCol);
    m_bArranged = false;
    for (CRowVector* pRows : StoredRows()) {
        for (CRow& row : *pRows)
            m_store.EraseCell(row, nCol);
    }
    CompactStore();
    // The rows stay where they are; a sort or filter by the column ends.
    for (int* pColumn : {&m_arrangement.nSortColumn, &m_arrangement.nFilterColumn}) {
        // Example: with the filter on column 4, deleting column 2 makes it 3; deleting column 4
        // itself ends the filter.
        if (*pColumn == nCol)
            *pColumn = -1;
        else if (*pColumn > nCol)
            --*pColumn;
    }
    if (Notifying())
        m_pObserver->OnEndRemoveColumn();
    return true;
}

CString CListCtrl::GetColumnCaption(int nCol, int nBuffer) const
{
    if (nCol < 0 || nCol >= GetColumnCount() || nBuffer <= 0)
        return {};
    const CString& caption = m_columns[static_cast<size_t>(nCol)].strCaption;
    // A buffer of 256 bytes gives at most 255 bytes of the caption.
    return caption.substr(0, static_cast<size_t>(nBuffer - 1));
}

CString CListCtrl::GetColumnCaptionWhole(int nCol) const
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return {};
    return m_columns[static_cast<size_t>(nCol)].strCaption;
}

int CListCtrl::GetColumnFormat(int nCol) const
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return LVCFMT_LEFT;
    return m_columns[static_cast<size_t>(nCol)].nFormat;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return 0;
    return m_columns[static_cast<size_t>(nCol)].nWidth;
}

bool CListCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return false;
    int& nStored = m_columns[static_cast<size_t>(nCol)].nWidth;
    const int nNew = std::max(0, nWidth);
    if (nStored == nNew)
        return true;
    nStored = nNew;
    if (Notifying())
        m_pObserver->OnColumnChanged(nCol);
    return true;
}

int CListCtrl::InsertItem(int nItem, std::string_view strText, int nImage)
{
    if (nItem < 0)
        return -1;
    nItem = std::min(nItem, GetItemCount());
    if (Notifying())
        m_pObserver->OnBeginInsertRow(nItem);
    CRow row;
    row.nImage = nImage;
    // Before the row it is put before in the order of adding too: the later
    // rows move up by one.
    row.nSeq = nItem < GetItemCount() ? m_rows[static_cast<size_t>(nItem)].nSeq : m_nNextSeq;
    // Example: seqs 0, 1, 2; inserting before seq 1 gives the new row 1, the others become 2 and
    // 3, m_nNextSeq goes from 3 to 4, and redo lists shift alike so RedoDelete still finds its
    // rows.
    if (row.nSeq != m_nNextSeq) {
        for (CRowVector* pRows : StoredRows()) {
            for (CRow& other : *pRows)
                other.nSeq += other.nSeq >= row.nSeq ? 1 : 0;
        }
        for (std::vector<std::uint32_t>& seqs : m_redo) {
            for (std::uint32_t& nSeq : seqs)
                nSeq += nSeq >= row.nSeq ? 1 : 0;
        }
    }
    ++m_nNextSeq;
    m_bArranged = false;
    // The row goes in without cells; SetCell then stores its first one in the row as kept in
    // m_rows.
    CRow& stored = *m_rows.insert(m_rows.begin() + nItem, row);
    m_store.SetCell(stored, 0, strText);
    CompactStore();
    if (Notifying())
        m_pObserver->OnEndInsertRow();
    return nItem;
}

int CListCtrl::AppendItem(const std::string_view* pTexts, int nCount, int nImage)
{
    nCount = std::max(0, std::min(nCount, GetColumnCount()));
    // Trailing empty cells are not stored, as cells never set are not; the
    // first cell always is, as InsertItem stores it.
    int nStored = nCount;
    // Example: texts "a", "", "b", "", "" store 3 cells; three empty texts store 1; with no
    // columns nothing is stored.
    while (nStored > 1 && pTexts[nStored - 1].empty())
        --nStored;
    CRow row;
    row.nImage = nImage;
    row.nSeq = m_nNextSeq++;
    m_bArranged = false;
    // The cells are stored before the observer hears of the row, which is pushed only afterwards.
    m_store.StoreCells(row, pTexts, nStored);
    const int nItem = GetItemCount();
    if (Notifying())
        m_pObserver->OnBeginInsertRow(nItem);
    m_rows.push_back(row);
    if (Notifying())
        m_pObserver->OnEndInsertRow();
    return nItem;
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, std::string_view strText)
{
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || nSubItem >= GetColumnCount())
        return false;
    m_store.SetCell(m_rows[static_cast<size_t>(nItem)], nSubItem, strText);
    m_bArranged = false;
    CompactStore();
    if (Notifying())
        m_pObserver->OnCellChanged(nItem, nSubItem);
    return true;
}

std::string_view CListCtrl::GetItemTextView(int nItem, int nSubItem) const
{
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || nSubItem >= GetColumnCount())
        return {};
    return m_store.CellOf(m_rows[static_cast<size_t>(nItem)], nSubItem);
}

int CListCtrl::GetItemTexts(int nItem, std::string_view* pTexts, int nCount) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return 0;
    nCount = std::min(nCount, GetColumnCount());
    const std::string_view bytes = m_store.RowBytes(m_rows[static_cast<size_t>(nItem)]);
    size_t nPos = 0;
    // One pass over the row's bytes: ReadLength reads the length at nPos and leaves nPos at the
    // cell's first byte; cells past the stored bytes, the trailing ones AppendItem did not keep,
    // read as empty.
    for (int j = 0; j < nCount; ++j) {
        if (nPos < bytes.size()) {
            const size_t nLen = rowcells::ReadLength(bytes, nPos);
            pTexts[j] = bytes.substr(nPos, nLen);
            nPos += nLen;
        } else {
            pTexts[j] = {};
        }
    }
    return nCount;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    return CString(GetItemTextView(nItem, nSubItem));
}

CString CListCtrl::GetItemTextBounded(int nItem, int nSubItem, int nBuffer) const
{
    if (nBuffer <= 0)
        return {};
    return CString(GetItemTextView(nItem, nSubItem).substr(0, static_cast<size_t>(nBuffer - 1)));
}

int CListCtrl::GetItemImage(int nItem) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return -1;
    return m_rows[static_cast<size_t>(nItem)].nImage;
}

bool CListCtrl::DeleteAllItems()
{
    if (Notifying())
        m_pObserver->OnBeginReset();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_hidden.clear();
    m_hidden.shrink_to_fit();
    m_undo.clear();
    m_redo.clear();
    m_arrangement = CRowArrangement();
    m_bArranged = false;
    m_nNextSeq = 0;
    m_nSelectedCount = 0;
    m_store.Clear();
    if (Notifying())
        m_pObserver->OnEndReset();
    return true;
}

std::vector<CRowVector*> CListCtrl::StoredRows()
{
    // m_redo is left out: it holds only sequence numbers, no cells in the store.
    std::vector<CRowVector*> sets{&m_rows, &m_hidden};
    for (CRowVector& rows : m_undo)
        sets.push_back(&rows);
    return sets;
}

void CListCtrl::SetRedraw(bool bRedraw)
{
    if (bRedraw == m_bRedraw)
        return;
    // Begin is sent while redraw is still on and End after it is on again, so the pair brackets
    // the stretch in which single changes go untold.
    if (!bRedraw) {
        if (m_pObserver != nullptr)
            m_pObserver->OnBeginReset();
        m_bRedraw = false;
    } else {
        m_bRedraw = true;
        if (m_pObserver != nullptr)
            m_pObserver->OnEndReset();
    }
}

void CListCtrl::TakeRowsFrom(CListCtrl& other)
{
    if (&other == this)
        return;
    if (Notifying())
        m_pObserver->OnBeginReset();
    m_columns = std::move(other.m_columns);
    m_rows = std::move(other.m_rows);
    m_store = std::move(other.m_store);
    m_hidden.clear();
    m_undo.clear();
    m_redo.clear();
    m_arrangement = CRowArrangement();
    m_bArranged = false;
    // The other list's count goes along, so rows added later come after the taken ones in the
    // order of adding.
    m_nNextSeq = other.m_nNextSeq;
    m_nSelectedCount = 0;
    for (CRow& row : m_rows)
        row.bSelected = 0;
    // Moved-from vectors are valid but unspecified, so they are cleared before DeleteAllItems
    // resets the rest of the other list.
    other.m_columns.clear();
    other.m_rows.clear();
    other.DeleteAllItems();
    if (Notifying())
        m_pObserver->OnEndReset();
}
