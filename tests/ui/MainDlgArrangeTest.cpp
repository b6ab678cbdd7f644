// Sorts and filters of a large result list run on the worker of long work:
// the rows are those the window's own thread gives, and a cancel leaves the
// list, the header and the filter box as they were. Lists of every size take
// the worker here, and the work is held there until the test has cancelled.
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/ListDump.h"
#include "framework/qt/ListView.h"
#include "res/Resource.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

class MainDlgArrangeTest : public CMainDlgFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CMainDlgFixture::SetUp());
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        ASSERT_EQ(m_dlg.GetList().GetItemCount(), 7);
        m_dlg.GetWork().SetShowDelay(0);
        m_dlg.GetWork().m_beforeJob = [this](CWorkProgress& /*progress*/) { ++m_nJobs; };
    }
    QHeaderView* Header() { return Find<CListView>("IDC_LIST_RESULT")->horizontalHeader(); }
    QLineEdit* Filter() { return Find<QLineEdit>("IDC_EDIT_FILTER"); }
    void SetFilter(const char* pszText, int nColumn)
    {
        Find<QComboBox>("IDC_COMBO_FILTER_COLUMN")->setCurrentIndex(nColumn + 1);
        Filter()->setText(QString::fromUtf8(pszText));
        m_dlg.GetTable().ApplyFilter();
    }

    std::atomic<int> m_nJobs{0};
};

} // namespace

TEST_F(MainDlgArrangeTest, SortsAndFiltersOnTheWorkerGiveTheRowsOfTheDirectRoad)
{
    // A caption click (-1: none) or a filter, each after the one before.
    struct CStep
    {
        int nClick;
        const char* pszFilter;
        int nFilterColumn;
    };
    const CStep steps[] = {{1, "", -1},   {-1, "a", -1}, {-1, "an", -1}, {1, "an", -1},
                           {2, "an", -1}, {-1, "e", 1},  {2, "", -1},    {2, "", -1}};
    std::vector<std::string> direct;
    for (const bool bApart : {false, true}) {
        m_dlg.GetTable().SetArrangeApartRows(INT_MAX);
        SetFilter("", -1);
        m_dlg.GetTable().SetArrangeApartRows(bApart ? 0 : INT_MAX);
        m_nJobs = 0;
        for (size_t i = 0; i < std::size(steps); ++i) {
            if (steps[i].nClick >= 0)
                emit Header()->sectionClicked(steps[i].nClick);
            else
                SetFilter(steps[i].pszFilter, steps[i].nFilterColumn);
            const std::string strRows = DumpList(m_dlg.GetList()) +
                std::to_string(Header()->sortIndicatorSection()) +
                std::to_string(Header()->sortIndicatorOrder());
            if (!bApart)
                direct.push_back(strRows);
            else
                EXPECT_EQ(strRows, direct[i]) << "step " << i;
        }
        EXPECT_EQ(m_nJobs >= static_cast<int>(std::size(steps)), bApart);
    }
}

TEST_F(MainDlgArrangeTest, ACancelledSortOrFilterLeavesTheListAndWhatShowsIt)
{
    m_dlg.GetTable().SetArrangeApartRows(0);
    emit Header()->sectionClicked(2);
    SetFilter("a", -1);
    const std::string strRows = DumpList(m_dlg.GetList());
    m_dlg.GetList().SetSelectedItem(1);
    // Held until cancelled.
    m_dlg.GetWork().m_beforeJob = [](CWorkProgress& progress) {
        while (!progress.IsCancelled())
            std::this_thread::yield();
    };
    m_dlg.GetWork().m_onShown = [this] { m_dlg.GetWork().Cancel(); };

    emit Header()->sectionClicked(1);
    EXPECT_EQ(DumpList(m_dlg.GetList()), strRows);
    EXPECT_EQ(m_dlg.GetList().GetNextSelectedItem(), 1);
    EXPECT_EQ(Header()->sortIndicatorSection(), 2);
    emit Header()->sectionClicked(2); // would be descending
    EXPECT_EQ(Header()->sortIndicatorOrder(), Qt::AscendingOrder);

    SetFilter("an", 1);
    EXPECT_EQ(DumpList(m_dlg.GetList()), strRows);
    EXPECT_EQ(Filter()->text(), "a");
    EXPECT_EQ(Find<QComboBox>("IDC_COMBO_FILTER_COLUMN")->currentIndex(), 0);
    EXPECT_EQ(m_dlg.GetList().GetArrangement().strFilter, "a");

    // Once the work goes through, the click sorts as it would have.
    m_dlg.GetWork().m_beforeJob = nullptr;
    m_dlg.GetWork().m_onShown = nullptr;
    emit Header()->sectionClicked(2);
    EXPECT_EQ(Header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_NE(DumpList(m_dlg.GetList()), strRows);
}
