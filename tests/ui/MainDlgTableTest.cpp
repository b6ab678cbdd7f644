// The result list as a table: sorting by a caption, the filter row, many
// rows selected, deleted and brought back, column sizes, Tab, and copies
// and saves of the rows as shown.
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/ListDump.h"
#include "support/TempDir.h"
#include "framework/qt/ListView.h"
#include "res/Resource.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MainDlgTableTest : public CMainDlgFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CMainDlgFixture::SetUp());
        // Keys bound to the list work while it has the focus.
        m_dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        ASSERT_EQ(m_dlg.GetList().GetItemCount(), 7);
        m_strParsed = DumpRows(m_dlg.GetList());
    }
    CListView* View() { return Find<CListView>("IDC_LIST_RESULT"); }
    QLineEdit* Filter() { return Find<QLineEdit>("IDC_EDIT_FILTER"); }
    std::vector<std::string> Column(int nColumn)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < m_dlg.GetList().GetItemCount(); ++i)
            cells.push_back(m_dlg.GetList().GetItemText(i, nColumn));
        return cells;
    }
    void ClickRow(int nRow, Qt::KeyboardModifiers modifiers = {})
    {
        CListView* pView = View();
        const QRect rect = pView->visualRect(pView->model()->index(nRow, 0));
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    void ClickCaption(int nColumn)
    {
        QHeaderView* pHeader = View()->horizontalHeader();
        const int x = pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2;
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                          QPoint(x, pHeader->height() / 2));
    }
    // Types into the filter box and waits for the pause after typing.
    void TypeFilter(const char* pszText)
    {
        Filter()->setFocus();
        Filter()->selectAll();
        QTest::keyClicks(Filter(), QString::fromUtf8(pszText));
    }
    std::string Status() { return m_dlg.GetStatus().GetText(); }

    std::string m_strParsed;
};

} // namespace

TEST_F(MainDlgTableTest, ACaptionClickSortsAscendingThenDescendingThenAsParsed)
{
    QHeaderView* pHeader = View()->horizontalHeader();
    ClickCaption(1);
    std::vector<std::string> logins = Column(1);
    EXPECT_TRUE(std::is_sorted(logins.begin(), logins.end()));
    EXPECT_EQ(pHeader->sortIndicatorSection(), 1);
    EXPECT_EQ(pHeader->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(View()->model()->index(0, 1).data().toString().toStdString(), logins[0]);

    ClickCaption(1);
    logins = Column(1);
    EXPECT_TRUE(std::is_sorted(logins.rbegin(), logins.rend()));
    EXPECT_EQ(pHeader->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickCaption(1);
    EXPECT_EQ(DumpRows(m_dlg.GetList()), m_strParsed);
    EXPECT_EQ(pHeader->sortIndicatorSection(), -1);

    // The sort holds for the rows of the next parse.
    ClickCaption(1);
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(Column(1), std::vector<std::string>(logins.rbegin(), logins.rend()));
}

TEST_F(MainDlgTableTest, TheFilterShowsMatchingRowsAfterAPauseAndSaysHowMany)
{
    TypeFilter("FULLER");
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 7); // not yet: typing goes on
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dlg.GetList().GetItemCount() == 2; }));
    EXPECT_EQ(Status().substr(0, 21), "Showing 2 of 7 rows. ");

    // The column chosen: no password holds it; the choices follow the captions.
    auto* pColumn = Find<QComboBox>("IDC_COMBO_FILTER_COLUMN");
    ASSERT_EQ(pColumn->count(), 6);
    EXPECT_EQ(pColumn->itemText(0), "All Columns");
    pColumn->setCurrentIndex(3);
    EXPECT_EQ(pColumn->currentText(), "Password");
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 0);
    pColumn->setCurrentIndex(0);

    // Enter applies it at once; an empty box shows every row.
    TypeFilter("azurefield");
    QTest::keyClick(Filter(), Qt::Key_Return);
    EXPECT_EQ(m_dlg.GetList().GetItemText(0, 1), "andrew.fuller");
    Filter()->clear();
    EXPECT_EQ(DumpRows(m_dlg.GetList()), m_strParsed);
    EXPECT_EQ(Status().find("Showing"), std::string::npos);
}

TEST_F(MainDlgTableTest, SelectedRowsAreCopiedDeletedAndBroughtBackByTheKeys)
{
    CListView* pView = View();
    ClickRow(1);
    ClickRow(3, Qt::ControlModifier);
    EXPECT_EQ(m_dlg.GetList().GetSelectedCount(), 2);
    QTest::keyClick(pView, Qt::Key_C, Qt::ControlModifier);
    const std::string strCopied = m_fake.clipboard.m_strText;
    EXPECT_EQ(std::count(strCopied.begin(), strCopied.end(), '\n'), 1);
    EXPECT_EQ(strCopied.substr(0, strCopied.find('\t')), m_dlg.GetList().GetItemText(1, 0));

    QTest::keyClick(pView, Qt::Key_Delete);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 5);
    // Ctrl+Z in a text box is the box's own.
    auto* pTemplate = Find<QWidget>("IDC_EDIT_TEMPLATE");
    pTemplate->setFocus();
    QTest::keyClick(pTemplate, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 5);
    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DumpRows(m_dlg.GetList()), m_strParsed);
    EXPECT_EQ(m_dlg.GetList().GetSelectedCount(), 2);
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 5);

    QTest::keyClick(pView, Qt::Key_A, Qt::ControlModifier);
    m_dlg.SendCommand(ID_FILE_DELETEROW);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 0);
    m_dlg.SendCommand(ID_FILE_UNDODELETE);
    m_dlg.SendCommand(ID_FILE_UNDODELETE);
    EXPECT_EQ(DumpRows(m_dlg.GetList()), m_strParsed);
    EXPECT_EQ(pView->selectionModel()->selectedRows().size(), 2);

    // A new parse forgets what was deleted.
    ClickRow(0);
    m_dlg.SendCommand(ID_FILE_DELETEROW);
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    m_dlg.SendCommand(ID_FILE_DELETELISTCONTENT);
    m_dlg.SendCommand(ID_FILE_UNDODELETE);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 0);
}

TEST_F(MainDlgTableTest, ColumnsFitTheirContentAndTabLeavesTheList)
{
    CListView* pView = View();
    QHeaderView* pHeader = pView->horizontalHeader();
    const int nMax = pView->viewport()->width() * 40 / 100;
    for (int j = 0; j < pHeader->count(); ++j) {
        EXPECT_GE(pHeader->sectionSize(j), pHeader->sectionSizeHint(j)) << j;
        EXPECT_LE(pHeader->sectionSize(j), std::max(nMax, pHeader->sectionSizeHint(j))) << j;
    }
    // The sites are long, the passwords short.
    EXPECT_GT(pHeader->sectionSize(0), pHeader->sectionSizeHint(0));
    EXPECT_LT(pHeader->sectionSize(2), pHeader->sectionSize(0));

    pView->setFocus();
    ClickRow(2);
    QTest::keyClick(pView, Qt::Key_Down);
    EXPECT_EQ(m_dlg.GetList().GetNextSelectedItem(-1), 3);
    QTest::keyClick(pView, Qt::Key_Tab);
    EXPECT_FALSE(pView->hasFocus());
}

TEST_F(MainDlgTableTest, CopyAllPrintAndSaveAsWriteTheRowsAsShownAndSaySo)
{
    ClickCaption(1);
    ClickCaption(1); // descending: j.fuller before andrew.fuller
    TypeFilter("fuller");
    QTest::keyClick(Filter(), Qt::Key_Return);
    ASSERT_EQ(Column(1),
              (std::vector<std::string>{"j.fuller@northwind-traders.com", "andrew.fuller"}));

    m_dlg.SendCommand(ID_FILE_COPYALL);
    const std::string strCopied = m_fake.clipboard.m_strText;
    EXPECT_LT(strCopied.find("j.fuller"), strCopied.find("andrew.fuller"));
    EXPECT_EQ(std::count(strCopied.begin(), strCopied.end(), '\n'), 2);
    EXPECT_EQ(Status().substr(0, 48), "Copied 2 of 7 rows (the filter hides the rest). ");

    CTempDir dir;
    m_fake.fileDialog.Answer(dir.File("rows.csv"));
    m_dlg.SendCommand(ID_FILE_SAVEAS);
    const std::string strSaved = CTempDir::Read(dir.File("rows.csv"));
    EXPECT_LT(strSaved.find("j.fuller"), strSaved.find("andrew.fuller"));
    EXPECT_EQ(strSaved.find("nancy"), std::string::npos);
    EXPECT_EQ(Status().substr(0, 47), "Saved 2 of 7 rows (the filter hides the rest). ");
}

TEST_F(MainDlgTableTest, RowsAFilterHidesAreAskedAboutAndNotTakenAsSaved)
{
    // A filter that hides every row (Enter in the filter box applies it and
    // runs no parse): the rows are still asked about, all 7.
    TypeFilter("no such text");
    QTest::keyClick(Filter(), Qt::Key_Return);
    ASSERT_EQ(m_dlg.GetList().GetItemCount(), 0);
    m_fake.messageBox.m_answers = {false};
    m_dlg.SendCommand(ID_PARSE_PARSEDATA);
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_questions[0], "Discard the 7 rows of the result list?");

    // Saving the 2 rows shown leaves the 5 others unsaved; the count stays
    // on the status line after an edit, and a save that starts while the
    // filter waits for a pause in typing writes the rows the box names.
    TypeFilter("fuller");
    CTempDir dir;
    m_fake.fileDialog.Answer(dir.File("rows.csv"));
    m_dlg.SendCommand(ID_FILE_SAVEAS);
    const std::string strSaved = CTempDir::Read(dir.File("rows.csv"));
    EXPECT_EQ(std::count(strSaved.begin(), strSaved.end(), '\n'), 2);
    EXPECT_TRUE(m_dlg.HasUnsavedRows());
    Find<QPlainTextEdit>("IDC_EDIT_TEMPLATE")->appendPlainText(QStringLiteral("x"));
    EXPECT_EQ(Status().substr(0, 18), "Saved 2 of 7 rows ");
    EXPECT_NE(Status().find(CParseStatus::kStaleNote), std::string::npos);

    // Agreed to at Load Data, the question is not put again by Parse Data.
    m_fake.messageBox.m_questions.clear();
    m_fake.messageBox.m_answers = {true};
    m_fake.fileDialog.Answer(m_dlg.GetDataPath());
    m_dlg.SendCommand(ID_FILE_LOADDATA);
    m_dlg.SendCommand(ID_PARSE_PARSEDATA);
    EXPECT_EQ(m_fake.messageBox.m_questions.size(), 1u);
}
