/*
 * Drives the main dialog through commands, key presses and mouse clicks, then checks what it
 * shows, copies, saves, prints and opens. Each test gets its dialog from CMainDlgFixture, whose
 * m_fake members take the place of the file and print dialogs, message box, clipboard, browser and
 * help viewer. Answers are queued on a fake before the command that needs them, and its logs
 * (requests, questions, shown messages, opened pages) are read afterwards. The last tests call
 * static helpers of CMainApp and CMainDlg directly and check that loading refuses files it cannot
 * or must not read.
 */
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/ListDump.h"
#include "support/RecordingPrintDevice.h"
#include "support/TempDir.h"
#include "engine/ParseCommand.h"
#include "framework/TestHook.h"
#include "framework/qt/ListView.h"
#include "framework/qt/MultiLineEdit.h"
#include "res/Resource.h"
#include "ui/MainApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start-up defaults are compared against the template and data in the Sample1 folder under
// KORVANE_BIN_DIR.
const std::string kSamples = std::string(KORVANE_BIN_DIR) + "/Sample1/";

// The helpers look up widgets by object names that match the resource ids, so a test acts on the
// same widgets a user does.
class MainDlgTest : public CMainDlgFixture
{
protected:
    CListView* View() { return Find<CListView>("IDC_LIST_RESULT"); }
    QLineEdit* Line(const char* pszName) { return Find<QLineEdit>(pszName); }
    CMultiLineEdit* Edit(const char* pszName) { return Find<CMultiLineEdit>(pszName); }

    // Selects a row as a user clicking on it does.
    void ClickRow(int nRow)
    {
        // The click lands in the centre of the row's first cell and goes through the view's own
        // mouse handling, so the selection changes as it would for a user.
        CListView* pView = View();
        const QRect rect = pView->visualRect(pView->model()->index(nRow, 0));
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

} // namespace

// Nothing has been parsed at start-up, but both sample texts are already loaded into the editors
// and the paths are filled in.
TEST_F(MainDlgTest, StartUpShowsDefaultsPathsAndSamples)
{
    EXPECT_EQ(Line("IDC_EDIT_START_TAG")->text(), "<$$");
    EXPECT_EQ(Line("IDC_EDIT_END_TAG")->text(), "$$>");
    EXPECT_EQ(Line("IDC_EDIT_ALLOWED_CHARS")->text(), "0-9-a-z-A-Z-@-.-:-/-_");
    EXPECT_EQ(Line("IDC_EDIT_CRCL")->text(), "\\r\\n");
    EXPECT_FALSE(Find<QCheckBox>("IDC_CHECK_PARSE_FROM_EDIT")->isChecked());
    EXPECT_EQ(Line("IDC_EDIT_TEMPLATE_PATH")->text().toStdString(),
              kSamples + "login_to_url_template.txt");
    EXPECT_EQ(Line("IDC_EDIT_DATA_PATH")->text().toStdString(), kSamples + "login_to_url.txt");
    EXPECT_TRUE(Edit("IDC_EDIT_TEMPLATE")->toPlainText().startsWith("Site:"));
    EXPECT_TRUE(Edit("IDC_EDIT_DATA")->toPlainText().contains("northwind-traders"));
    // Loading turns each line break into "\r\n" and adds one blank line at the end, so the loaded
    // template ends in "-\r\n\r\n".
    EXPECT_EQ(m_dlg.GetLoadedTemplate().substr(m_dlg.GetLoadedTemplate().size() - 5), "-\r\n\r\n");
    // Before any parse the list has the single caption "Fields After Parsing" and no rows.
    EXPECT_EQ(DumpList(m_dlg.GetList()), "Fields After Parsing\n");
    // The single column starts at a fixed width of 530.
    EXPECT_EQ(View()->horizontalHeader()->sectionSize(0), 530);
    EXPECT_EQ(m_dlg.windowTitle(), "Korvane");
    EXPECT_TRUE(View()->showGrid());
}

TEST_F(MainDlgTest, MenuBarHasTheItemsIdsAccessKeysAndShortcuts)
{
    // Each menu title is followed by its items, written as "text=id", then the shortcut if there
    // is one, then " [x]" or " [ ]" if the item can be checked. A separator is written as "-".
    QStringList items;
    // The menus of the bar (not the overflow menu of a narrow bar).
    for (QAction* pMenuAction : m_dlg.GetMenuBar()->actions()) {
        const QMenu* pMenu = pMenuAction->menu();
        ASSERT_NE(pMenu, nullptr);
        items << pMenu->title();
        for (QAction* pAction : pMenu->actions()) {
            // The action's data holds the command id, so the dump also checks that each item sends
            // the right command. Recent Files has no id, and so shows nothing after "=".
            QString item = pAction->text() + "=" + pAction->data().toString();
            if (!pAction->shortcut().isEmpty())
                item += " " + pAction->shortcut().toString();
            if (pAction->isCheckable())
                item += pAction->isChecked() ? " [x]" : " [ ]";
            items << (pAction->isSeparator() ? QStringLiteral("-") : item);
        }
    }
    // The expected string also fixes the default ticks: formulas saved as text, live preview and
    // banner are on, while column captions and skipping lines are off.
    EXPECT_EQ(
        items.join('|').toStdString(),
        "&File|Copy &Row=32771 Ctrl+C|Copy &All...=32772|-|&Save As...=32773 Ctrl+S|"
        "Save &Formulas As Text=32793 [x]|Save Col&umn Captions=32850 [ ]|-|"
        "&Print...=57607 Ctrl+P|-|&Delete Row ( Del )=32778|Delete List Co&ntent=32784|"
        "&Undo Delete=32820 Ctrl+Z|Red&o Delete=32821 Ctrl+Shift+Z|-|"
        "Load &Template=32775 Ctrl+Shift+O|Sa&ve Template=32800 Ctrl+Shift+S|"
        "Save Te&mplate As...=32801|&Load Data=32776 Ctrl+O|Rec&ent Files=|-|"
        "&Close...=57602 Ctrl+Q|"
        "&Parse|Parse &Data=32791 F5|-|&Skip Lines That Do Not Fit=32792 [ ]|"
        "&View|Live &Preview=32790 [x]|&Banner=32830 [x]|&Help|&Help Topics...=32783 F1|-|Product "
        "&Page=32779|-|&About=32780");
}

TEST_F(MainDlgTest, ParseDataFillsColumnsAndRowsAndKeepsColumnsTheSecondTime)
{
    // The sample template gives five columns and the sample data gives seven rows.
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    CListView* pView = View();
    ASSERT_EQ(pView->model()->columnCount(), 5);
    EXPECT_EQ(pView->model()->headerData(3, Qt::Horizontal).toString(), "Last Used");
    EXPECT_EQ(pView->model()->rowCount(), 7);
    EXPECT_EQ(pView->model()->index(1, 1).data().toString(), "andrew.fuller");
    // The list's GetColumnWidth returns the width of the view's header section.
    EXPECT_EQ(pView->horizontalHeader()->sectionSize(2), m_dlg.GetList().GetColumnWidth(2));

    // The user widens a column; a second run with the same template keeps it.
    pView->horizontalHeader()->resizeSection(2, 200);
    EXPECT_EQ(m_dlg.GetList().GetColumnWidth(2), 200);
    QTest::mouseClick(Find<QPushButton>("IDC_BUTTON_PARSE"), Qt::LeftButton);
    EXPECT_EQ(pView->horizontalHeader()->sectionSize(2), 200);
    EXPECT_EQ(pView->model()->rowCount(), 7);
}

TEST_F(MainDlgTest, TheCheckBoxSwitchesBothTexts)
{
    // With the box unticked, a parse reads the loaded files, so the texts typed here are ignored
    // and the sample's five columns remain.
    Edit("IDC_EDIT_TEMPLATE")->setPlainText("<$$a$$> <$$b$$>");
    Edit("IDC_EDIT_DATA")->setPlainText("1 2\n3 4");
    // Switch off: the typed texts have no effect.
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(m_dlg.GetList().GetColumnCount(), 5);

    Find<QCheckBox>("IDC_CHECK_PARSE_FROM_EDIT")->setChecked(true);
    // Once ticked, the typed texts are parsed: placeholders a and b become the captions, and each
    // data line becomes one row.
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(DumpList(m_dlg.GetList()), "a|b\n1|2\n3|4\n");
    EXPECT_EQ(m_dlg.GetTemplateText(), "<$$a$$> <$$b$$>");
    // The data text comes back with "\r\n" where the editor had "\n".
    EXPECT_EQ(m_dlg.GetDataText(), "1 2\r\n3 4");
}

TEST_F(MainDlgTest, EnterInASettingBoxParsesEnterInATextBoxBreaksTheLine)
{
    // Return in a single-line setting box starts a parse, which fills the seven rows.
    QLineEdit* pTag = Line("IDC_EDIT_START_TAG");
    pTag->setFocus();
    QTest::keyClick(pTag, Qt::Key_Return);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 7);

    CMultiLineEdit* pEdit = Edit("IDC_EDIT_DATA");
    pEdit->setFocus();
    // The list is emptied first, so an unwanted parse would show up as seven rows. Return in the
    // multi-line editor only adds a line.
    m_dlg.SendCommand(ID_FILE_DELETELISTCONTENT);
    const int nLines = pEdit->document()->blockCount();
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(pEdit->document()->blockCount(), nLines + 1);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 0);
}

TEST_F(MainDlgTest, CopyRowAndCopyAll)
{
    // m_nSetCount counts clipboard writes. Copy Row with no selection makes none, while Copy All
    // with no rows still writes once, with empty text.
    m_dlg.SendCommand(ID_FILE_COPYROW); // no selection: the clipboard is untouched
    EXPECT_EQ(m_fake.clipboard.m_nSetCount, 0);
    m_dlg.SendCommand(ID_FILE_COPYALL); // no rows: an empty text
    EXPECT_EQ(m_fake.clipboard.m_nSetCount, 1);
    EXPECT_EQ(m_fake.clipboard.m_strText, "");

    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    ClickRow(2);
    // A copied row has its cells joined by tabs and no line end. Copy All ends every row,
    // including the last, with '\n', giving 7.
    m_dlg.SendCommand(ID_FILE_COPYROW);
    EXPECT_EQ(m_fake.clipboard.m_strText,
              "https://intranet.contoso.local/hr/timesheets\tCONTOSO/nancy.davolio\t"
              "S3pt_2023-Autumn\t2024-03-08T09:00:03\tExpires every 90 days");
    m_dlg.SendCommand(ID_FILE_COPYALL);
    EXPECT_EQ(
        std::count(m_fake.clipboard.m_strText.begin(), m_fake.clipboard.m_strText.end(), '\n'), 7);
    EXPECT_EQ(m_fake.clipboard.m_strText.back(), '\n');
}

TEST_F(MainDlgTest, DelKeyAndDeleteRowRemoveTheSelectedRow)
{
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    CListView* pView = View();
    // Delete with nothing selected removes nothing.
    QTest::keyClick(pView, Qt::Key_Delete); // nothing selected yet
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 7);

    ClickRow(0);
    // Deleting row 0 moves andrew.fuller up to row 0 and leaves no row selected, both in the list
    // and in the view.
    QTest::keyClick(pView, Qt::Key_Delete);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 6);
    EXPECT_EQ(m_dlg.GetList().GetItemText(0, 1), "andrew.fuller");
    EXPECT_EQ(m_dlg.GetList().GetNextSelectedItem(-1), -1);
    EXPECT_TRUE(pView->selectionModel()->selectedRows().isEmpty());

    // Row 5 is the last of the six rows left.
    ClickRow(5);
    m_dlg.SendCommand(ID_FILE_DELETEROW);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 5);
    EXPECT_EQ(pView->model()->rowCount(), 5);

    // Delete List Content removes the rows but keeps the captions of the last parse.
    m_dlg.SendCommand(ID_FILE_DELETELISTCONTENT);
    EXPECT_EQ(DumpList(m_dlg.GetList()), "Site|Login|Password|Last Used|Notes\n");
}

TEST_F(MainDlgTest, RightClickOpensTheFileMenuAndItsItemsWork)
{
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    ClickRow(1);
    QStringList shown;
    // The popup menu runs its own event loop, so this zero-delay timer runs inside that loop while
    // the menu is open. It records the item texts and then chooses Copy Row with Return. The
    // ASSERT in the lambda only leaves the lambda.
    QTimer::singleShot(0, [&shown] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(pMenu, nullptr);
        for (QAction* pAction : pMenu->actions()) {
            if (!pAction->isSeparator())
                shown << pAction->text();
        }
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->data().toInt() == ID_FILE_COPYROW) {
                pMenu->setActiveAction(pAction);
                QTest::keyClick(pMenu, Qt::Key_Return);
                return;
            }
        }
    });
    CListView* pView = View();
    const QRect rect = pView->visualRect(pView->model()->index(5, 0));
    // Row 1 was selected, but the right click on row 5 selects row 5 before the menu opens.
    QTest::mouseClick(pView->viewport(), Qt::RightButton, {}, rect.center());
    // Separators are not counted: fifteen items, from Copy Row to Close.
    EXPECT_EQ(shown.size(), 15);
    EXPECT_EQ(shown.first(), "Copy &Row");
    EXPECT_EQ(shown.last(), "&Close...");
    // The right click selected row 5, and Copy Row copied it.
    EXPECT_EQ(m_fake.clipboard.m_strText.substr(0, 31), "https://crm.adventure-works.com");
}

TEST_F(MainDlgTest, LoadTemplateReplacesTheTextsOrSaysWhyNot)
{
    CTempDir dir;
    const std::string path = dir.Write("t.txt", "A: <$$a$$>\nB: <$$b$$>\n");
    m_fake.fileDialog.Answer(path);
    m_dlg.SendCommand(ID_FILE_LOADTEMPLATE);
    // The loaded copy gets "\r\n" line ends plus one blank line, while the editor shows the same
    // text with "\n".
    EXPECT_EQ(m_dlg.GetLoadedTemplate(), "A: <$$a$$>\r\nB: <$$b$$>\r\n\r\n");
    EXPECT_EQ(Edit("IDC_EDIT_TEMPLATE")->toPlainText(), "A: <$$a$$>\nB: <$$b$$>\n\n");
    EXPECT_EQ(Line("IDC_EDIT_TEMPLATE_PATH")->text().toStdString(), path);
    // The file dialog opens in open mode, with a "|"-separated filter list ending in "||", and
    // starts from the current template path.
    ASSERT_EQ(m_fake.fileDialog.m_requests.size(), 1u);
    EXPECT_TRUE(m_fake.fileDialog.m_requests[0].bOpen);
    EXPECT_EQ(m_fake.fileDialog.m_requests[0].strFilter,
              "Text Files (*.txt)|*.txt|All Files (*)|*||");
    EXPECT_EQ(m_fake.fileDialog.m_requests[0].strInitialDir,
              kSamples + "login_to_url_template.txt");
    // Loading a template does not parse, so the list still has its single start-up column.
    EXPECT_EQ(m_dlg.GetList().GetColumnCount(), 1); // the list waits for Parse Data

    // A file that cannot be read: a message, and the window as it was.
    m_fake.fileDialog.Answer(dir.File("missing.txt"));
    // The load-template button fails the same way as the menu item: one message naming the file,
    // and the template and its path stay as they were.
    m_dlg.SendCommand(IDC_BUTTON_LOAD_TEMPLATE);
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 1u);
    EXPECT_NE(m_fake.messageBox.m_shown[0].strText.find("missing.txt"), CString::npos);
    EXPECT_EQ(m_dlg.GetLoadedTemplate(), "A: <$$a$$>\r\nB: <$$b$$>\r\n\r\n");
    EXPECT_EQ(Line("IDC_EDIT_TEMPLATE_PATH")->text().toStdString(), path);

    // Cancel changes nothing, and typed edits elsewhere survive.
    Line("IDC_EDIT_END_TAG")->setText("]]");
    m_fake.fileDialog.Cancel();
    m_dlg.SendCommand(ID_FILE_LOADDATA);
    EXPECT_EQ(Line("IDC_EDIT_END_TAG")->text(), "]]");
    EXPECT_EQ(Line("IDC_EDIT_DATA_PATH")->text().toStdString(), kSamples + "login_to_url.txt");
}

TEST_F(MainDlgTest, SaveAsWritesByTheExtension)
{
    CTempDir dir;
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    // With this answer, the name "logins" without an extension is written as logins.csv. A field
    // that contains a comma is quoted.
    m_fake.fileDialog.Answer(dir.File("logins"), 2);
    m_dlg.SendCommand(ID_FILE_SAVEAS);
    const std::string csv = CTempDir::Read(dir.File("logins.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "https://mail.northwind-traders.com/owa/,j.fuller@northwind-traders.com,Wq7-kd3_PzL9,"
              "2024-03-11T08:42:17,\"Shared mailbox, ask IT before changing\"");

    m_fake.fileDialog.Answer(dir.File("logins.txt"), 2);
    m_dlg.SendCommand(ID_FILE_SAVEAS);
    const std::string txt = CTempDir::Read(dir.File("logins.txt"));
    // A text save separates cells with tabs: 7 rows of 5 columns need 7 × 4 = 28 tabs. Each row
    // ends in "\r\n".
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\t'), 28);
    EXPECT_EQ(txt.substr(txt.size() - 2), "\r\n");
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());
}

TEST_F(MainDlgTest, PrintDrawsTheListAsShownUnderDataList)
{
    // Nothing to print before a parse: no dialog, and a word why.
    m_dlg.SendCommand(ID_FILE_PRINT);
    EXPECT_EQ(m_fake.printDialog.m_nRuns, 0);
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_shown[0].strText,
              "The result list has no rows: there is nothing to print.");
    m_fake.messageBox.m_shown.clear();

    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    ClickRow(0);
    m_dlg.SendCommand(ID_FILE_DELETEROW);
    // The fake print dialog calls this factory for its device, and the recording device logs every
    // draw into the shared pLog.
    auto pLog = std::make_shared<CPrintLog>();
    m_fake.printDialog.Answer([pLog]() { return std::make_unique<CRecordingPrintDevice>(pLog); });
    m_dlg.SendCommand(ID_FILE_PRINT);
    EXPECT_EQ(m_fake.printDialog.m_nRuns, 1);

    std::string strDrawn;
    // Centred text is tagged "|" and other text ";", so the log shows both order and alignment.
    for (const CPrintOp& op : pLog->Of(CPrintOp::Text))
        strDrawn += op.strText + (op.nFlags & DT_CENTER ? "|" : ";");
    // Captions, the title, then the six rows left after the deletion.
    std::string strExpected;
    // The captions come first, centred, then the centred title "Data List", then every cell of the
    // six rows left, left-aligned and in the order shown.
    for (int j = 0; j < m_dlg.GetList().GetColumnCount(); ++j)
        strExpected += m_dlg.GetList().GetColumnCaption(j) + "|";
    strExpected += "Data List|";
    ASSERT_EQ(m_dlg.GetList().GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < m_dlg.GetList().GetColumnCount(); ++j)
            strExpected += m_dlg.GetList().GetItemText(i, j) + ";";
    }
    EXPECT_EQ(strDrawn, strExpected);
    EXPECT_EQ(strDrawn.substr(0, 5), "Site|");
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());

    // A cancelled dialog prints nothing.
    pLog->ops.clear();
    // A cancelled dialog still counts as a run (2) but draws nothing.
    m_fake.printDialog.Cancel();
    m_dlg.SendCommand(ID_FILE_PRINT);
    EXPECT_EQ(m_fake.printDialog.m_nRuns, 2);
    EXPECT_TRUE(pLog->ops.empty());
}

TEST_F(MainDlgTest, HelpProductPageAndBanner)
{
    // The product page command and the banner click each open one web page. F1 and Help Topics
    // both open the same .chm file.
    m_dlg.SendCommand(ID_HELP_PRODUCTPAGE);
    QTest::keyClick(&m_dlg, Qt::Key_F1);
    m_dlg.SendCommand(ID_HELP_HELPTOPICS);
    QWidget* pBanner = m_dlg.GetDlgItem(IDC_BANNER);
    QTest::mouseClick(pBanner, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(m_fake.browser.m_opened.size(), 2u);
    EXPECT_NE(m_fake.browser.m_opened[0].find("?utm_source=Korvane_APP&utm_medium=Korvane_APP_PAGE&"
                                              "utm_campaign=Korvane_APP"),
              CString::npos);
    EXPECT_NE(m_fake.browser.m_opened[1].find("utm_medium=Korvane_APP_BANNER"), CString::npos);
    ASSERT_EQ(m_fake.help.m_opened.size(), 2u);
    EXPECT_EQ(m_fake.help.m_opened[0], m_fake.help.m_opened[1]);
    EXPECT_EQ(m_fake.help.m_opened[0].substr(m_fake.help.m_opened[0].size() - 4), ".chm");
    // The banner shows a bitmap cursor.
    EXPECT_EQ(pBanner->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(MainDlgTest, EscapeAndCloseEndTheDialog)
{
    // Escape emits finished once, hides the dialog and sets its result to IDCANCEL. Shown again,
    // the Close command ends it the same way.
    QSignalSpy rejected(&m_dlg, &QDialog::finished);
    QTest::keyClick(&m_dlg, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.result(), IDCANCEL);

    m_dlg.show();
    m_dlg.SendCommand(ID_FILE_CLOSE);
    EXPECT_EQ(rejected.count(), 2);
    EXPECT_FALSE(m_dlg.isVisible());
}

TEST(MainApp, HelpPathAndSampleFolder)
{
    // A name without an extension gets ".chm" added. A name with one has it replaced, so
    // korvane.bin becomes korvane.chm.
    EXPECT_EQ(CMainApp::HelpPathFor("/opt/korvane/bin/korvane"), "/opt/korvane/bin/korvane.chm");
    EXPECT_EQ(CMainApp::HelpPathFor("/opt/My.HLP.d/korvane.bin"), "/opt/My.chm.d/korvane.chm");
    EXPECT_EQ(CMainApp::HelpPathFor("/opt/x.hlp/korvane"), "/opt/x.hlp/korvane.chm");
    // The sample folder is the executable's folder plus "Sample1/".
    EXPECT_EQ(CMainDlg::SampleFolderFor("/opt/korvane/korvane"), "/opt/korvane/Sample1/");
    EXPECT_EQ(CMainDlg::SampleFolderFor("/home/korvane/bin/korvane"), "/home/korvane/bin/Sample1/");
}

TEST_F(MainDlgTest, SamplesAndLoadsRefuseWhatIsNotAFileTooLongOrCutWhileRead)
{
    CTempDir dir;
    // Start-up's samples: neither a FIFO (no writer) nor a link to an
    // endless device is waited on or read.
    const std::string strFifo = dir.File("fifo.txt");
    // A FIFO with no writer would block an open for reading. A link to /dev/zero never ends.
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    const std::string strZero = dir.File("zero.txt");
    ASSERT_EQ(::symlink("/dev/zero", strZero.c_str()), 0);
    const std::string strSample = dir.Write("sample.txt", "A: <$$a$$>\n");
    for (const std::string& strPath : {strFifo, strZero, strSample}) {
        CString strText = "before";
        // LoadSample returns true only for the regular file, and it sets the text to empty for the
        // two it refuses. The loaded text gets the same "\r\n" plus blank-line form as Load
        // Template.
        EXPECT_EQ(CMainDlg::LoadSample(strPath, strText), strPath == strSample) << strPath;
        EXPECT_EQ(strText, strPath == strSample ? "A: <$$a$$>\r\n\r\n" : "") << strPath;
    }

    // Load Template of a file over the cap (sparse, so that it costs no
    // disk), and Load Data of a file cut while it is read: a message each,
    // and the window as it was.
    const std::string strLong = dir.Write("long.txt", "");
    // Truncating an empty file to 64 MiB plus one byte gives a sparse file one byte over the
    // template cap.
    ASSERT_EQ(::truncate(strLong.c_str(), (off_t{64} << 20) + 1), 0);
    std::string strData;
    for (int i = 0; i < 100000; ++i)
        strData += "Site: s" + std::to_string(i) + "\n";
    const std::string strCut = dir.Write("cut.txt", strData);
    const CString strTemplate = m_dlg.GetLoadedTemplate();
    const CString strLoadedData = m_dlg.GetLoadedData();
    m_fake.fileDialog.Answer(strLong);
    m_dlg.SendCommand(ID_FILE_LOADTEMPLATE);
    // The test hook is given a spec naming cut.txt, so that file shrinks while Load Data reads it.
    // The hook is then cleared, so later reads are not affected.
    testhook::Set(("shrink:100000:" + strCut).c_str());
    m_fake.fileDialog.Answer(strCut);
    m_dlg.SendCommand(ID_FILE_LOADDATA);
    testhook::Set(nullptr);
    // Each load shows one message in order, and neither changes the loaded template or data.
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 2u);
    EXPECT_EQ(m_fake.messageBox.m_shown[0].strText,
              "Cannot read \"" + strLong + "\": the template is longer than 64 MB");
    EXPECT_EQ(m_fake.messageBox.m_shown[1].strText,
              "Cannot read \"" + strCut + "\": the file changed while it was read");
    EXPECT_EQ(m_dlg.GetLoadedTemplate(), strTemplate);
    EXPECT_EQ(m_dlg.GetLoadedData(), strLoadedData);
}

TEST_F(MainDlgTest, ATemplateWithoutPlaceholderIsWarnedOfOnTheStatusLine)
{
    Find<QCheckBox>("IDC_CHECK_PARSE_FROM_EDIT")->setChecked(true);
    // An end tag equal to the start tag leaves the template with no placeholder. The parse still
    // runs, and rfind(..., 0) == 0 checks that the status text starts with the warning.
    Line("IDC_EDIT_END_TAG")->setText("<$$");
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(m_dlg.GetStatus().GetText().rfind(
                  "Warning: the template has no placeholder with the start tag \"<$$\" and the "
                  "end tag \"<$$\": the two tags are the same. ",
                  0),
              0u)
        << m_dlg.GetStatus().GetText();
}
