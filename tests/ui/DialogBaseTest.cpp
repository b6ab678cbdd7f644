/*
 * Tests the Qt dialog base on the main window's layout. A probe dialog maps commands to handlers
 * that count or throw, and it exchanges two edit texts. The tests check command dispatch, how
 * thrown errors reach the message box, positions and sizes in dialog units, tab order, and how
 * text exchange converts line ends and shows very large texts. Each test creates the dialog and
 * closes it at the end.
 */
#include "framework/qt/DialogBase.h"
#include "framework/qt/DataExchange.h"

#include "support/FakePlatform.h"
#include "framework/File.h"
#include "framework/qt/MultiLineEdit.h"
#include "framework/qt/PictureControl.h"
#include "res/Resource.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

#include <new>

namespace {

// The main window's layout with a message map of test handlers.
class CProbeDlg : public CDialogBase
{
public:
    CProbeDlg() : CDialogBase(IDD_KORVANE_DIALOG) {}

    void OnCount() { ++m_nCount; }
    void OnFail() { throw CFileException("/tmp/x.txt", 28, "write"); }
    void OnFailSilently() { throw CUserException(""); }
    void OnOutOfMemory() { throw std::bad_alloc(); }

    int m_nCount = 0;
    CString m_strText;
    CString m_strPath;

protected:
    // A menu command and a button click both lead to OnCount, so a count of two shows that each
    // one was dispatched.
    const CMessageEntry* GetMessageMap() const override
    {
        static const CMessageEntry kMap[] = {
            ON_COMMAND(ID_FILE_COPYROW, &CProbeDlg::OnCount),
            ON_BN_CLICKED(IDC_BUTTON_PARSE, &CProbeDlg::OnCount),
            ON_COMMAND(ID_FILE_SAVEAS, &CProbeDlg::OnFail),
            ON_COMMAND(ID_FILE_PRINT, &CProbeDlg::OnFailSilently),
            ON_COMMAND(ID_FILE_COPYALL, &CProbeDlg::OnOutOfMemory),
            END_MESSAGE_MAP(),
        };
        return kMap;
    }
    // Binds the data edit and the path edit to the two strings, so that UpdateData can be checked
    // in both directions.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_EDIT_DATA, m_strText);
        DDX_Text(pDX, IDC_EDIT_DATA_PATH, m_strPath);
    }
};

} // namespace

TEST(DialogBase, CommandsAreDispatchedByIdAndErrorsShown)
{
    // The fake platform collects message boxes in messageBox.m_shown, where the test reads them
    // back.
    CFakePlatform fake;
    CProbeDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.SendCommand(ID_FILE_COPYROW));
    EXPECT_TRUE(dlg.SendCommand(IDC_BUTTON_PARSE));
    EXPECT_EQ(dlg.m_nCount, 2);
    // An id with no entry in the map is not handled and gives false.
    EXPECT_FALSE(dlg.SendCommand(ID_HELP_ABOUT));

    // Each thrown error is still reported as handled and shows exactly one message box. The file
    // error names its path and cause, an empty user exception gets a generic text, and a memory
    // failure gets the exclamation icon.
    EXPECT_TRUE(dlg.SendCommand(ID_FILE_SAVEAS));
    EXPECT_TRUE(dlg.SendCommand(ID_FILE_PRINT));
    EXPECT_TRUE(dlg.SendCommand(ID_FILE_COPYALL));
    ASSERT_EQ(fake.messageBox.m_shown.size(), 3u);
    EXPECT_EQ(fake.messageBox.m_shown[0].strText,
              "Cannot write \"/tmp/x.txt\": No space left on device");
    EXPECT_EQ(fake.messageBox.m_shown[0].icon, EMessageIcon::Stop);
    EXPECT_EQ(fake.messageBox.m_shown[1].strText, "Command failed.");
    EXPECT_EQ(fake.messageBox.m_shown[2].icon, EMessageIcon::Exclamation);
    dlg.close();
}

TEST(DialogBase, LayoutInDialogUnits)
{
    CProbeDlg dlg;
    ASSERT_TRUE(dlg.Create());
    const int cx = dlg.BaseUnitX();
    const int cy = dlg.BaseUnitY();
    ASSERT_GT(cx, 0);
    QWidget* pList = dlg.GetDlgItem(IDC_LIST_RESULT);
    ASSERT_NE(pList, nullptr);
    // Dialog units scale by the base units, x by cx/4 and y by cy/8, rounded to nearest. For
    // example, with cx = 7, 510 units give (3570 + 2) / 4 = 893 pixels.
    EXPECT_EQ(pList->geometry(),
              QRect(dlg.MapDialogPoint(7, 285), QSize((510 * cx + 2) / 4, (128 * cy + 4) / 8)));
    QWidget* pClient = dlg.findChild<QWidget*>("client");
    EXPECT_EQ(pClient->size(), QSize((524 * cx + 2) / 4, (432 * cy + 4) / 8));
    // The banner keeps to its own rectangle; its picture is drawn inside it.
    auto* pBanner = static_cast<CPictureControl*>(dlg.GetDlgItem(IDC_BANNER));
    EXPECT_EQ(pBanner->geometry(),
              QRect(dlg.MapDialogPoint(6, 6), QSize((511 * cx + 2) / 4, (70 * cy + 4) / 8)));
    // The picture must lie inside the control's contents rectangle.
    EXPECT_TRUE(pBanner->contentsRect().contains(pBanner->PictureRect()));
    // Group boxes lie behind the controls they frame and take no clicks.
    auto* pGroup = dlg.findChild<QGroupBox*>("groupTemplate");
    EXPECT_TRUE(pGroup->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A click inside the template box reaches the edit box, not the frame.
    QWidget* pHit = pClient->childAt(dlg.MapDialogPoint(100, 200));
    ASSERT_NE(pHit, nullptr);
    EXPECT_TRUE(pHit == dlg.GetDlgItem(IDC_EDIT_TEMPLATE) ||
                dlg.GetDlgItem(IDC_EDIT_TEMPLATE)->isAncestorOf(pHit));
    // The tab order is the layout's order of tab stops.
    const int kTabStops[] = {IDC_LIST_RESULT,          IDC_EDIT_DATA,      IDC_BUTTON_PARSE,
                             IDC_BUTTON_LOAD_DATA,     IDC_EDIT_TEMPLATE,  IDC_BUTTON_LOAD_TEMPLATE,
                             IDC_EDIT_ALLOWED_CHARS,   IDC_EDIT_START_TAG, IDC_EDIT_END_TAG,
                             IDC_EDIT_TEMPLATE_PATH,   IDC_EDIT_DATA_PATH, IDC_EDIT_CRCL,
                             IDC_CHECK_PARSE_FROM_EDIT};
    std::vector<QWidget*> stops;
    for (const int nId : kTabStops)
        stops.push_back(dlg.GetDlgItem(nId));
    std::vector<QWidget*> chain;
    QWidget* pAt = stops.front();
    // Follows the focus chain from the first stop and keeps only the stops, until the chain comes
    // round again or all stops are found; the result must equal the list, in order.
    do {
        if (std::find(stops.begin(), stops.end(), pAt) != stops.end())
            chain.push_back(pAt);
        pAt = pAt->nextInFocusChain();
    } while (pAt != stops.front() && chain.size() < stops.size());
    EXPECT_EQ(chain, stops);
    dlg.close();
}

TEST(DialogBase, TextExchangeKeepsCrLf)
{
    CProbeDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.m_strText = "a\r\nb\r\n\r\nc";
    dlg.m_strPath = "/x/\xC3\xA9.txt";
    // The edit shows LF line ends. Reading back turns each LF into CR LF, blank lines included.
    dlg.UpdateData(false);
    auto* pEdit = static_cast<CMultiLineEdit*>(dlg.GetDlgItem(IDC_EDIT_DATA));
    EXPECT_EQ(pEdit->toPlainText(), "a\nb\n\nc");
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_EDIT_DATA_PATH))->text(),
              QString::fromUtf8("/x/\xC3\xA9.txt"));
    dlg.m_strText.clear();
    dlg.UpdateData(true);
    EXPECT_EQ(dlg.m_strText, "a\r\nb\r\n\r\nc");
    pEdit->setPlainText("typed\nlines");
    dlg.UpdateData(true);
    EXPECT_EQ(dlg.m_strText, "typed\r\nlines");

    // A text too large to edit is shown in part, read-only, and comes back
    // whole; a short text makes the box editable again.
    CString large;
    // Grows the text one line at a time until it is larger than kLargeText.
    for (int i = 0; large.size() <= CMultiLineEdit::kLargeText; ++i)
        large += "line " + std::to_string(i) + "\r\n";
    const size_t nLines = static_cast<size_t>(std::count(large.begin(), large.end(), '\n'));
    dlg.m_strText = large;
    dlg.UpdateData(false);
    EXPECT_TRUE(pEdit->IsShowingPart());
    EXPECT_TRUE(pEdit->isReadOnly());
    const QString shown = pEdit->toPlainText();
    EXPECT_TRUE(shown.startsWith("line 0\nline 1\n"));
    // The notice gives the full line count in the current locale's number format.
    EXPECT_TRUE(
        shown.contains(QLocale().toString(static_cast<qlonglong>(nLines)) + " lines are shown"));
    EXPECT_LE(static_cast<size_t>(shown.size()), CMultiLineEdit::kShownPart + 200);
    // Clearing the string first shows that the whole text comes back from the edit box, not from
    // the member.
    dlg.m_strText.clear();
    dlg.UpdateData(true);
    EXPECT_TRUE(dlg.m_strText == large);
    dlg.m_strText = "small";
    dlg.UpdateData(false);
    EXPECT_FALSE(pEdit->IsShowingPart());
    EXPECT_FALSE(pEdit->isReadOnly());
    EXPECT_EQ(pEdit->toPlainText(), "small");
    dlg.close();
}
