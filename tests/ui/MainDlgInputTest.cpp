// The main window's keys, menus, dropped files and closing.
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/RecordingPrintDevice.h"
#include "support/TempDir.h"
#include "framework/qt/ListView.h"
#include "framework/qt/MultiLineEdit.h"
#include "res/Resource.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Expected initial-directory values are this prefix plus a file name; the trailing slash lets a
// name be appended directly, as in kSamples + "login_to_url.txt".
const std::string kSamples = std::string(KORVANE_BIN_DIR) + "/Sample1/";
// The exact close question expected after Parse(), which asserts that the sample data gives seven
// rows.
const CString kDiscardSeven = "Discard the 7 rows of the result list?";

class MainDlgInputTest : public CMainDlgFixture
{
protected:
    // Activates the dialog and waits until it is active, so the key clicks in the tests reach its
    // widgets and shortcuts.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CMainDlgFixture::SetUp());
        m_dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    }
    // m_bTornDown is set first so that an OnNextPopup callback still queued returns without
    // touching a menu. Answers a test queued but did not use are cleared before the fixture's own
    // teardown runs.
    void TearDown() override
    {
        m_bTornDown = true;
        m_fake.messageBox.m_answers.clear();
        CMainDlgFixture::TearDown();
    }

    // Looks the result list up by object name each time; findChild gives nullptr if no such child
    // exists.
    CListView* View() { return m_dlg.findChild<CListView*>("IDC_LIST_RESULT"); }
    // The seven rows come from the sample data the fixture loads. A failing ASSERT_EQ only leaves
    // this helper, so a caller keeps running unless it checks for a fatal failure.
    void Parse()
    {
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        ASSERT_EQ(m_dlg.GetList().GetItemCount(), 7);
    }
    void SelectRow(int nRow)
    {
        // visualRect is in viewport coordinates, so the click goes to the viewport at the centre
        // of column 0 of that row. The row must be on screen.
        const QRect rect = View()->visualRect(View()->model()->index(nRow, 0));
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Runs check once the next pop-up menu is open.
    void OnNextPopup(const std::function<void(QMenu*)>& check)
    {
        // A zero-delay timer runs the lambda on a later pass of the event loop. The lambda holds
        // its own copy of check, so the caller's std::function may be gone by then.
        QTimer::singleShot(0, &m_dlg, [this, check] {
            if (m_bTornDown)
                return;
            // activePopupWidget is the open pop-up; qobject_cast gives nullptr if there is none or
            // it is not a QMenu. In that case the lambda queues itself again and polls once per
            // event-loop pass until a menu appears.
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (pMenu == nullptr) {
                OnNextPopup(check);
                return;
            }
            check(pMenu);
        });
    }
    // Drags a file over a widget and drops it at pos (the widget's
    // coordinates); returns whether the drag was taken.
    static bool DropFile(QWidget* pWidget, const QPoint& pos, const std::string& strPath)
    {
        // sendEvent delivers synchronously, so the local mime data outlives both events. As in a
        // real drag, no drop is sent unless the enter event was accepted.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(strPath))});
        QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pWidget, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pWidget, &drop);
        return drop.isAccepted();
    }

    bool m_bTornDown = false;
};

} // namespace

// Each shortcut below is typed with focus in the start tag box, so it must work from a text box as
// well as from the list.
TEST_F(MainDlgInputTest, ShortcutKeysRunTheirCommands)
{
    QLineEdit* pTag = Find<QLineEdit>("IDC_EDIT_START_TAG");
    pTag->setFocus();
    QTest::keyClick(pTag, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(pTag, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    // Two requests means each of Ctrl+O and Ctrl+Shift+O opened exactly one file dialog. The
    // expected "initial directory" values are full sample file paths.
    ASSERT_EQ(m_fake.fileDialog.m_requests.size(), 2u);
    EXPECT_EQ(m_fake.fileDialog.m_requests[0].strInitialDir, kSamples + "login_to_url.txt");
    EXPECT_EQ(m_fake.fileDialog.m_requests[1].strInitialDir,
              kSamples + "login_to_url_template.txt");

    // Parse() first so there are rows to save. The third request has bOpen false, so Ctrl+S asked
    // for a save dialog rather than an open dialog.
    Parse();
    QTest::keyClick(pTag, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(m_fake.fileDialog.m_requests.size(), 3u);
    EXPECT_FALSE(m_fake.fileDialog.m_requests[2].bOpen);
    QTest::keyClick(pTag, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(m_fake.printDialog.m_nRuns, 1);
    QTest::keyClick(pTag, Qt::Key_F1);
    EXPECT_EQ(m_fake.help.m_opened.size(), 1u);

    // Ctrl+C is Copy Row in the list only; in a box it copies the box's text.
    CMultiLineEdit* pData = Find<CMultiLineEdit>("IDC_EDIT_DATA");
    pData->setFocus();
    QTest::keyClick(pData, Qt::Key_C, Qt::ControlModifier);
    // The fake clipboard was never written, so Ctrl+C in the data box did not reach Copy Row.
    EXPECT_EQ(m_fake.clipboard.m_nSetCount, 0);
    SelectRow(1);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_fake.clipboard.m_nSetCount, 1);
    // Only the first 35 characters of the copied row 1 are compared.
    EXPECT_EQ(m_fake.clipboard.m_strText.substr(0, 35), "https://portal.azurefield.net/signi");

    // Ctrl+Q is Close, which asks first here: the rows were not kept.
    m_fake.messageBox.m_answers.push_back(false);
    // The queued false refuses the close question, so the window must still be shown.
    QTest::keyClick(View(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_TRUE(m_dlg.isVisible());
}

TEST_F(MainDlgInputTest, AltFAndF10OpenTheFileMenuAndEscapeClosesOnlyTheMenu)
{
    Parse();
    // The same round runs twice, first with Alt+F and then with F10, and each round must leave the
    // window as it was.
    for (const bool bF10 : {false, true}) {
        SCOPED_TRACE(bF10 ? "F10" : "Alt+F");
        // The offscreen platform hands the activation to a pop-up menu and
        // not back; a desktop's window stays active under its menus.
        QApplication::setActiveWindow(&m_dlg);
        QString strTitle;
        // The check is queued before the key is sent, so it is waiting when the menu opens;
        // qWaitFor spins the event loop that runs it. Escape inside the check closes the menu.
        OnNextPopup([&strTitle](QMenu* pMenu) {
            strTitle = pMenu->title();
            QTest::keyClick(pMenu, Qt::Key_Escape);
        });
        if (bF10)
            QTest::keyClick(&m_dlg, Qt::Key_F10);
        else
            QTest::keyClick(&m_dlg, Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !strTitle.isEmpty(); }));
        // The title keeps its mnemonic ampersand, and that is the letter Alt+F matches.
        EXPECT_EQ(strTitle, "&File");
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_TRUE(m_dlg.isVisible());
        // The first Escape left the menu bar highlighted; the second leaves
        // the menu bar, and the window stays.
        QApplication::setActiveWindow(&m_dlg);
        QTest::keyClick(m_dlg.GetMenuBar(), Qt::Key_Escape);
        EXPECT_TRUE(m_dlg.isVisible());
    }
    // Escape on the list asks the discard question (see the closing test below), and rows were
    // parsed here. No question means neither Escape got past the menus to the window.
    EXPECT_TRUE(m_fake.messageBox.m_questions.empty());
}

TEST_F(MainDlgInputTest, EscapeThatClosesTheContextMenuGoesNoFurther)
{
    Parse();
    // Row 2's rectangle is taken once in viewport coordinates and reused for the right-click in
    // both rounds.
    const QRect row = View()->visualRect(View()->model()->index(2, 0));
    // Escape in the menu itself, and Escape that the window system hands to
    // the window while the menu is open (as when the menu could not grab
    // the keyboard).
    for (const bool bToWindow : {false, true}) {
        SCOPED_TRACE(bToWindow ? "key to the window" : "key to the menu");
        bool bShown = false;
        OnNextPopup([this, &bShown, bToWindow](QMenu* pMenu) {
            bShown = true;
            QTest::keyClick(bToWindow ? static_cast<QWidget*>(View()) : pMenu, Qt::Key_Escape);
            // A menu the key did not close would hold the test.
            EXPECT_FALSE(pMenu->isVisible());
            // Closing the menu here ends it even when the expectation above failed, so the click
            // below can return.
            pMenu->close();
        });
        // If the Escape did reach the window, the queued false would refuse the question and the
        // window would stay open. The empty question list checked at the end catches that case.
        m_fake.messageBox.m_answers = {false};
        QTest::mouseClick(View()->viewport(), Qt::RightButton, {}, row.center());
        // bShown is read right after the click without waiting, so the callback must have run
        // while the right-click was being handled.
        EXPECT_TRUE(bShown);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_TRUE(m_dlg.isVisible());
    }
    EXPECT_TRUE(m_fake.messageBox.m_questions.empty());
}

TEST_F(MainDlgInputTest, ClosingAsksBeforeRowsThatWereNotKeptAreLost)
{
    // Three ways to close the window, each run through the same refuse-then-accept steps.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Escape", [this] { QTest::keyClick(View(), Qt::Key_Escape); }},
        {"Close", [this] { m_dlg.SendCommand(ID_FILE_CLOSE); }},
        {"the window's close button", [this] { m_dlg.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        // The previous way hid the window, so each round shows it again and parses fresh rows.
        m_dlg.show();
        Parse();
        m_fake.messageBox.m_questions.clear();
        // false then true: the first attempt is refused and the window stays; the second is
        // accepted and the window hides, giving two questions in all.
        m_fake.messageBox.m_answers = {false, true};
        way.second();
        ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
        EXPECT_EQ(m_fake.messageBox.m_questions[0], kDiscardSeven);
        EXPECT_TRUE(m_dlg.isVisible());
        way.second();
        EXPECT_EQ(m_fake.messageBox.m_questions.size(), 2u);
        EXPECT_FALSE(m_dlg.isVisible());
    }

    // One row left: the question says so. No rows: no question.
    m_dlg.show();
    Parse();
    m_fake.messageBox.m_questions.clear();
    // Seven rows minus six deletions of the selected first row leaves one row.
    for (int i = 0; i < 6; ++i) {
        SelectRow(0);
        m_dlg.SendCommand(ID_FILE_DELETEROW);
    }
    m_fake.messageBox.m_answers = {false};
    m_dlg.SendCommand(ID_FILE_CLOSE);
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_questions[0], "Discard the 1 row of the result list?");
    // With the list emptied there is nothing to lose, so Close hides the window and the question
    // count stays at 1.
    m_dlg.SendCommand(ID_FILE_DELETELISTCONTENT);
    m_dlg.SendCommand(ID_FILE_CLOSE);
    EXPECT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_FALSE(m_dlg.isVisible());
}

TEST_F(MainDlgInputTest, RowsSavedCopiedAsAWholeOrPrintedCloseWithoutAQuestion)
{
    CTempDir dir;
    // The log is shared, so the device factory handed to the print dialog can make devices that
    // all record into one log.
    auto pLog = std::make_shared<CPrintLog>();
    // keep is an action that may keep the parsed rows; bAsks says whether Close must still ask
    // afterwards.
    struct Case
    {
        const char* pszName;
        std::function<void()> keep;
        bool bAsks;
    };
    const Case cases[] = {
        {"Copy All", [this] { m_dlg.SendCommand(ID_FILE_COPYALL); }, false},
        {"Copy Row",
         [this] {
             SelectRow(0);
             m_dlg.SendCommand(ID_FILE_COPYROW);
         },
         true},
        {"Save As that wrote a file",
         [&] {
             m_fake.fileDialog.Answer(dir.File("rows.csv"));
             m_dlg.SendCommand(ID_FILE_SAVEAS);
         },
         false},
        {"Save As cancelled",
         [&] {
             m_fake.fileDialog.Cancel();
             m_dlg.SendCommand(ID_FILE_SAVEAS);
         },
         true},
        {"Save As that failed",
         [&] {
             // The path lies under a subdirectory the test never creates, so this save fails.
             m_fake.fileDialog.Answer(dir.File("missing/rows.csv"));
             m_dlg.SendCommand(ID_FILE_SAVEAS);
         },
         true},
        {"Print that printed",
         [&] {
             m_fake.printDialog.Answer(
                 [pLog]() { return std::make_unique<CRecordingPrintDevice>(pLog); });
             m_dlg.SendCommand(ID_FILE_PRINT);
         },
         false},
        {"Print cancelled",
         [&] {
             m_fake.printDialog.Cancel();
             m_dlg.SendCommand(ID_FILE_PRINT);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_dlg.show();
        Parse();
        c.keep();
        // Deleting rows afterwards loses nothing that was kept.
        SelectRow(0);
        m_dlg.SendCommand(ID_FILE_DELETEROW);
        m_fake.messageBox.m_questions.clear();
        // When a question is asked it is refused, so the window stays visible exactly when bAsks
        // is true.
        m_fake.messageBox.m_answers = {false};
        m_dlg.SendCommand(ID_FILE_CLOSE);
        EXPECT_EQ(m_fake.messageBox.m_questions.size(), c.bAsks ? 1u : 0u);
        EXPECT_EQ(m_dlg.isVisible(), c.bAsks);
    }
    // Only the Save As case that wrote a file produces rows.csv.
    EXPECT_TRUE(std::filesystem::exists(dir.File("rows.csv")));

    // A new Parse Data makes new rows that were not kept.
    m_dlg.show();
    Parse();
    m_dlg.SendCommand(ID_FILE_COPYALL);
    // The second Parse replaces the copied rows, so Close must ask again.
    Parse();
    m_fake.messageBox.m_questions.clear();
    m_dlg.SendCommand(ID_FILE_CLOSE);
    EXPECT_EQ(m_fake.messageBox.m_questions.size(), 1u);
}

TEST_F(MainDlgInputTest, AFileDroppedOnAGroupLoadsAsLoadTemplateOrLoadDataWould)
{
    CTempDir dir;
    // The template file has a bare "\n"; the loaded template is expected as "A: <$$a$$>\r\n\r\n",
    // with CRLF line ends and an extra trailing line end.
    const std::string strTemplate = dir.Write("t.log", "A: <$$a$$>\n");
    const std::string strData = dir.Write("d", "A: 1\nA: 2\n");
    // Drag and drop events for a QPlainTextEdit are delivered to its viewport, so the file is
    // dropped there.
    QWidget* pTemplateEdit = Find<CMultiLineEdit>("IDC_EDIT_TEMPLATE")->viewport();
    EXPECT_TRUE(DropFile(pTemplateEdit, QPoint(20, 20), strTemplate));
    EXPECT_EQ(m_dlg.GetLoadedTemplate(), "A: <$$a$$>\r\n\r\n");
    EXPECT_EQ(m_dlg.GetTemplatePath(), strTemplate);
    EXPECT_EQ(Find<QLineEdit>("IDC_EDIT_TEMPLATE_PATH")->text().toStdString(), strTemplate);

    // On the data path box, and on the group's bare frame next to its check box.
    EXPECT_TRUE(DropFile(Find<QLineEdit>("IDC_EDIT_DATA_PATH"), QPoint(5, 5), strData));
    EXPECT_EQ(m_dlg.GetLoadedData(), "A: 1\r\nA: 2\r\n\r\n");
    const QRect check = m_dlg.GetDlgItem(IDC_CHECK_PARSE_FROM_EDIT)->geometry();
    const std::string strData2 = dir.Write("d2.txt", "A: 3\n");
    // The point is 20 right and 5 below the check box's top-right corner, in client coordinates.
    // That is the data group's frame, which has no control under it.
    EXPECT_TRUE(DropFile(m_dlg.GetClient(), check.topRight() + QPoint(20, 5), strData2));
    EXPECT_EQ(m_dlg.GetDataPath(), strData2);
    // d2.txt holds one "A:" line, so parsing it gives one row.
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 1);

    // Outside the two groups a file is not taken.
    const QRect list = View()->geometry();
    EXPECT_FALSE(DropFile(m_dlg.GetClient(), list.center(), strTemplate));

    // A file that cannot be read: the message of Load Data, and nothing lost.
    const std::string strMissing = dir.File("gone.txt");
    // gone.txt is never written, so Load Data fails and shows a message first. Dropping the same
    // path must show an identical Exclamation message and keep the earlier data path and contents.
    m_fake.fileDialog.Answer(strMissing);
    m_dlg.SendCommand(ID_FILE_LOADDATA);
    EXPECT_TRUE(
        DropFile(Find<CMultiLineEdit>("IDC_EDIT_DATA")->viewport(), QPoint(9, 9), strMissing));
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 2u);
    EXPECT_EQ(m_fake.messageBox.m_shown[1].strText, m_fake.messageBox.m_shown[0].strText);
    EXPECT_EQ(m_fake.messageBox.m_shown[1].icon, EMessageIcon::Exclamation);
    EXPECT_EQ(m_dlg.GetDataPath(), strData2);
    EXPECT_EQ(m_dlg.GetLoadedData(), "A: 3\r\n\r\n");
}
