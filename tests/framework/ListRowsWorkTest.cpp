// The list as a row source for long work: progress and a cancel that stops
// the rows before the sink's end; a list filled apart taking another's place.
#include "framework/ListRows.h"

#include "support/ListDump.h"
#include "framework/ListCtrl.h"
#include "framework/WorkProgress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the rows; cancels the watcher once nCancelAt rows came (0: never).
class CCountingSink final : public IRowSink
{
public:
    CCountingSink(CWorkProgress& progress, int nCancelAt)
        : m_progress(progress), m_nCancelAt(nCancelAt)
    {}
    bool BeginRows(const std::vector<CTableColumn>& /*columns*/) override { return true; }
    bool AddRow(const std::string_view* /*pCells*/, int /*nImage*/) override
    {
        // The count is raised before the comparison, so the cancel fires on row nCancelAt itself.
        // A value of 0 or -1 never matches, because the count starts at 1.
        if (++m_nRows == m_nCancelAt)
            m_progress.Cancel();
        return true;
    }
    bool EndRows() override
    {
        // This records whether the end was reached, so a cancelled send can be shown to skip
        // EndRows.
        m_bEnded = true;
        return true;
    }

    CWorkProgress& m_progress;
    int m_nCancelAt;
    int m_nRows = 0;
    bool m_bEnded = false;
};

// This writes a short mark for each event that matters to the test and nothing for the rest, so a
// reset with no row or column events inside it reads "reset()".
class CCountingObserver final : public IListObserver
{
public:
    void OnBeginReset() override { m_strCalls += "reset("; }
    void OnEndReset() override { m_strCalls += ")"; }
    void OnBeginInsertRow(int /*nRow*/) override { m_strCalls += "row"; }
    void OnEndInsertRow() override {}
    void OnBeginRemoveRow(int /*nRow*/) override { m_strCalls += "-row"; }
    void OnEndRemoveRow() override {}
    void OnBeginInsertColumn(int /*nCol*/) override { m_strCalls += "col"; }
    void OnEndInsertColumn() override {}
    void OnBeginRemoveColumn(int /*nCol*/) override { m_strCalls += "-col"; }
    void OnEndRemoveColumn() override {}
    void OnCellChanged(int /*nRow*/, int /*nCol*/) override { m_strCalls += "cell"; }
    void OnColumnChanged(int /*nCol*/) override { m_strCalls += "width"; }
    void OnSelectionChanged(int /*nRow*/) override { m_strCalls += "sel"; }
    void OnListDestroyed() override {}

    std::string m_strCalls;
};

void Fill(CListCtrl& list, int nRows, const std::string& strPrefix)
{
    // The two columns have different widths and alignments, so a list that takes these columns can
    // be checked for both.
    list.InsertColumn(0, strPrefix + "a", LVCFMT_LEFT, 40);
    list.InsertColumn(1, strPrefix + "b", LVCFMT_RIGHT, 50);
    for (int i = 0; i < nRows; ++i) {
        const std::string strCells[] = {strPrefix + std::to_string(i), "x"};
        // The views point into strCells, which outlives the AppendItem call.
        const std::string_view cells[] = {strCells[0], strCells[1]};
        list.AppendItem(cells, 2);
    }
}

} // namespace

TEST(ListRowsWork, RowsAreCountedAndACancelStopsThemBeforeTheEnd)
{
    // The row count is not a multiple of the rows per check, so the last, partial stretch of rows
    // is also reached.
    constexpr int kRows = 3 * CWorkProgress::kRowsPerCheck + 5;
    CListCtrl list;
    Fill(list, kRows, "");
    struct CCase
    {
        int nCancelAt; // 0: never; -1: before the first row
        bool bSent;
        int nRowsAtMost;
    };
    // The first case never cancels and sends every row. The second cancels before the first row,
    // so nothing is sent. The third cancels at row 10, and no more than one check's worth of rows
    // may arrive.
    for (const CCase& c : {CCase{0, true, kRows}, CCase{-1, false, 0},
                           CCase{10, false, CWorkProgress::kRowsPerCheck}}) {
        SCOPED_TRACE(c.nCancelAt);
        CWorkProgress progress;
        if (c.nCancelAt < 0)
            progress.Cancel();
        CCountingSink sink(progress, c.nCancelAt);
        EXPECT_EQ(SendListRows(list, sink, &progress), c.bSent);
        EXPECT_EQ(sink.m_bEnded, c.bSent);
        EXPECT_LE(sink.m_nRows, c.nRowsAtMost);
        // The total is set even when the work was cancelled before any row.
        EXPECT_EQ(progress.GetTotal(), static_cast<std::uint64_t>(kRows));
        if (c.bSent) {
            EXPECT_EQ(sink.m_nRows, kRows);
            EXPECT_EQ(progress.GetDone(), static_cast<std::uint64_t>(kRows));
        }
    }
}

TEST(ListRowsWork, AListTakesTheColumnsAndRowsOfAnotherAsOneReset)
{
    CListCtrl list;
    Fill(list, 3, "old");
    // The selection is made before the observer is attached, so its event is not recorded.
    list.SetSelectedItem(1);
    CCountingObserver observer;
    list.SetObserver(&observer);
    CListCtrl fresh;
    Fill(fresh, 5, "new");
    const std::string strFresh = DumpList(fresh);

    // Taking over the rows must show up as one reset with no row, column or selection events
    // inside it. It also carries over width and alignment, clears the selection and leaves the
    // source list empty.
    list.TakeRowsFrom(fresh);
    EXPECT_EQ(observer.m_strCalls, "reset()");
    EXPECT_EQ(DumpList(list), strFresh);
    EXPECT_EQ(list.GetColumnWidth(1), 50);
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_RIGHT);
    EXPECT_EQ(list.GetNextSelectedItem(), -1);
    EXPECT_EQ(DumpList(fresh), "\n");
    // Both go on as lists of their own.
    const std::string_view cells[] = {"more", "y"};
    list.AppendItem(cells, 2);
    EXPECT_EQ(list.GetItemText(5, 0), "more");
    // Once emptied, the source list takes new columns and rows as if it were new.
    Fill(fresh, 1, "again");
    EXPECT_EQ(DumpList(fresh), "againa|againb\nagain0|x\n");
    // The observer was declared after the list, so it is destroyed first; it is detached here so
    // the list holds no pointer to it.
    list.SetObserver(nullptr);
}
