/*
 * Turns the result list into a stream of rows for any IRowSink, and lets a sink append rows back
 * into a list. SendListRows calls BeginRows with the columns, then AddRow once per row in list
 * order, then EndRows, and stops at the first refusal. The progress form checks for a cancel
 * between runs of rows. CListRowSink ignores the columns it is given and appends each row with the
 * list's own column count.
 */
#include "ListRows.h"

#include "ListCtrl.h"
#include "WorkProgress.h"

#include <algorithm>

std::vector<CTableColumn> ColumnsOf(const CListCtrl& list)
{
    std::vector<CTableColumn> columns;
    for (int j = 0; j < list.GetColumnCount(); ++j)
        columns.push_back(CTableColumn{list.GetColumnCaptionWhole(j), list.GetColumnWidth(j)});
    return columns;
}

bool SendListRows(const CListCtrl& list, IRowSink& sink)
{
    return SendListRows(list, sink, nullptr);
}

bool SendListRows(const CListCtrl& list, IRowSink& sink, CWorkProgress* pProgress)
{
    if (!sink.BeginRows(ColumnsOf(list)))
        return false;
    const int nColumns = list.GetColumnCount();
    const int nRows = list.GetItemCount();
    std::vector<std::string_view> cells(static_cast<size_t>(nColumns));
    if (pProgress != nullptr)
        pProgress->SetTotal(static_cast<std::uint64_t>(nRows));
    // The rows go in runs between two checks, so that the loop over a run
    // is the same with or without a watcher.
    const int nRun = pProgress != nullptr ? CWorkProgress::kRowsPerCheck : nRows;
    for (int nStart = 0; nStart < nRows; nStart += nRun) {
        if (pProgress != nullptr) {
            if (pProgress->IsCancelled())
                return false;
            pProgress->SetDone(static_cast<std::uint64_t>(nStart));
        }
        // The last run may be short. If kRowsPerCheck were 1000 and there were 2500 rows, the
        // third run would cover rows 2000 to 2499. Without a watcher, nRun is nRows, so there is
        // one run; with no rows there is none.
        const int nEnd = nStart + std::min(nRun, nRows - nStart);
        for (int i = nStart; i < nEnd; ++i) {
            list.GetItemTexts(i, cells.data(), nColumns);
            if (!sink.AddRow(cells.data(), list.GetItemImage(i)))
                return false;
        }
    }
    // This check lets a cancel made during the last run still stop before EndRows.
    if (pProgress != nullptr) {
        if (pProgress->IsCancelled())
            return false;
        pProgress->SetDone(static_cast<std::uint64_t>(nRows));
    }
    return sink.EndRows();
}

bool CListRowSink::BeginRows(const std::vector<CTableColumn>& /*columns*/) { return true; }

bool CListRowSink::AddRow(const std::string_view* pCells, int nImage)
{
    // AppendItem gives a negative index when it fails, and this turns that into a refusal that
    // stops SendListRows.
    return m_list.AppendItem(pCells, m_list.GetColumnCount(), nImage) >= 0;
}
