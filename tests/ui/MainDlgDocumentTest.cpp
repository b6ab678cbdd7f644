// The window's texts as documents: Save Template, the title, recent files,
// the questions before work is lost, the keyboard, the status line's
// freshness and the help window's keys.
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/ListDump.h"
#include "support/TempDir.h"
#include "engine/LineArray.h"
#include "framework/qt/ListView.h"
#include "framework/qt/MultiLineEdit.h"
#include "res/Resource.h"
#include "ui/HelpWindow.h"
#include "ui/ParseStatus.h"
#include "ui/RecentFiles.h"
#include "ui/WindowDocuments.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The program's sample folder, from which the window opens its starting template and data.
const std::string kSamples = std::string(KORVANE_BIN_DIR) + "/Sample1/";

// The fixture sends the recent-files list to a folder of its own, activates the window for keys,
// and clears answers a test queued.
class MainDlgDocumentTest : public CMainDlgFixture
{
protected:
    void SetUp() override
    {
        // The recent files go to a folder of the test's own.
        m_strConfigWas = qgetenv("XDG_CONFIG_HOME");
        // Set before the base SetUp creates the dialog, so everything the dialog does from then on
        // sees the test's folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config.Path().string()));
        ASSERT_NO_FATAL_FAILURE(CMainDlgFixture::SetUp());
        // The window must be active, or key clicks such as Ctrl+Shift+S would not reach its
        // shortcuts.
        m_dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    }
    void TearDown() override
    {
        // Answers a test queued but did not use are dropped, so none is given to a question asked
        // during the base TearDown.
        m_fake.messageBox.m_answers.clear();
        m_fake.messageBox.m_saveAnswers.clear();
        CMainDlgFixture::TearDown();
        // Restored only after the base TearDown, so the dialog still sees the test's folder while
        // it closes.
        qputenv("XDG_CONFIG_HOME", m_strConfigWas);
    }

    CMultiLineEdit* TemplateBox() { return Find<CMultiLineEdit>("IDC_EDIT_TEMPLATE"); }
    CListView* View() { return Find<CListView>("IDC_LIST_RESULT"); }
    std::string Title() { return m_dlg.windowTitle().toStdString(); }
    // The queued path answers the next file dialog, so this serves Save Template As too, and any
    // command that asks for a file.
    void Load(int nCommand, const std::string& strPath)
    {
        m_fake.fileDialog.Answer(strPath);
        m_dlg.SendCommand(nCommand);
    }
    // Types at the end of the template box, as a user does.
    void TypeInTemplate(const char* pszText)
    {
        // Focus and the cursor at the end make the typing an edit of the template, which marks the
        // title with "*".
        TemplateBox()->setFocus();
        TemplateBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(TemplateBox(), QString::fromUtf8(pszText));
    }
    // The sample data gives seven rows; an ASSERT failure here ends only this helper, and the test
    // goes on.
    void Parse()
    {
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        ASSERT_EQ(m_dlg.GetList().GetItemCount(), 7);
    }
    // With no recent file the menu holds one item, "No Recent Files".
    std::vector<std::string> RecentItems()
    {
        std::vector<std::string> items;
        for (QAction* pAction : m_dlg.GetDocuments()->RecentMenu()->actions())
            items.push_back(pAction->text().toStdString());
        return items;
    }
    void ChooseRecent(int nItem)
    {
        // The items are found by object name, numbered from 1 as their "&n" texts are;
        // processEvents handles the work the trigger queued.
        auto* pAction = m_dlg.GetDocuments()->RecentMenu()->findChild<QAction*>(
            QStringLiteral("ID_FILE_RECENT%1").arg(nItem));
        ASSERT_NE(pAction, nullptr);
        pAction->trigger();
        QApplication::processEvents();
    }

    CTempDir m_config;
    CTempDir m_dir;
    QByteArray m_strConfigWas;
};

} // namespace

TEST_F(MainDlgDocumentTest, SaveTemplateWritesATextFileThatLoadsBackAsTheBoxShowsIt)
{
    // The file's lines end in \r\n and the last line has no line end.
    Load(ID_FILE_LOADTEMPLATE, m_dir.Write("t.txt", "Site: <$$site$$>\r\nUser: <$$user$$>"));
    EXPECT_EQ(Title(), "t.txt - Korvane");
    TypeInTemplate("Mail: <$$mail$$>");
    EXPECT_EQ(Title(), "*t.txt - Korvane");

    QTest::keyClick(&m_dlg, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The one request is Load Template's: Save on a loaded file writes without a dialog.
    EXPECT_TRUE(m_fake.fileDialog.m_requests.size() == 1u) << "Save Template asked for a file";
    // Saved with \n line ends and no line end after the last line.
    EXPECT_EQ(CTempDir::Read(m_dir.File("t.txt")),
              "Site: <$$site$$>\nUser: <$$user$$>\nMail: <$$mail$$>");
    EXPECT_EQ(Title(), "t.txt - Korvane");
    // The file is the loaded template now, as Load Template would read it.
    CString strReloaded;
    // LoadJoined puts the separator after every line, so the reloaded text is the box's text plus
    // one \r\n.
    ASSERT_TRUE(CLineArray::LoadJoined(m_dir.File("t.txt"), "\r\n", strReloaded));
    EXPECT_EQ(m_dlg.GetLoadedTemplate(), strReloaded);
    EXPECT_EQ(strReloaded, TemplateBox()->GetText() + "\r\n");
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    // The first 14 characters of the dump are the column heads, so the parse used the saved
    // template.
    EXPECT_EQ(DumpList(m_dlg.GetList()).substr(0, 14), "site|user|mail");
    // Parse Data puts the boxes' texts back: the edited box keeps its
    // cursor and its undo steps.
    EXPECT_TRUE(TemplateBox()->textCursor().atEnd());
    EXPECT_TRUE(TemplateBox()->document()->isUndoAvailable());

    // A box that ends with a line end saves without it and loads back the same.
    QTest::keyClick(TemplateBox(), Qt::Key_Return);
    m_dlg.SendCommand(ID_FILE_SAVETEMPLATE);
    EXPECT_EQ(CTempDir::Read(m_dir.File("t.txt")),
              "Site: <$$site$$>\nUser: <$$user$$>\nMail: <$$mail$$>");
    // The box now ends with its own line end, so the loaded template equals the box's text with
    // nothing added.
    EXPECT_EQ(m_dlg.GetLoadedTemplate(), TemplateBox()->GetText());
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());
}

TEST_F(MainDlgDocumentTest, ALargeTemplateIsSavedWhole)
{
    // Larger than a box shows whole: the box shows its start, but the
    // template and its file keep every line.
    std::string strTemplate;
    // 5u << 20 is 5,242,880; 17-byte lines are added until the size passes that, giving 308,405
    // lines and 5,242,885 bytes.
    while (strTemplate.size() <= 5u << 20)
        strTemplate += "Site: <$$site$$>\n";
    Load(ID_FILE_LOADTEMPLATE, m_dir.Write("big.txt", strTemplate));
    m_fake.fileDialog.Answer(m_dir.File("copy.txt"));
    m_dlg.SendCommand(ID_FILE_SAVETEMPLATEAS);
    // The copy must match byte for byte, although the box shows only the start.
    EXPECT_EQ(CTempDir::Read(m_dir.File("copy.txt")), strTemplate);
}

TEST_F(MainDlgDocumentTest, TheSampleAndSaveTemplateAsAskForAFileAndAFailureChangesNothing)
{
    // The sample is the program's: no file of the user's, and Save asks.
    EXPECT_EQ(Title(), "Korvane");
    TypeInTemplate("x");
    EXPECT_EQ(Title(), "*Korvane");
    // The cancelled dialog leaves the template edited and the title still starred.
    m_fake.fileDialog.Cancel();
    m_dlg.SendCommand(ID_FILE_SAVETEMPLATE);
    ASSERT_EQ(m_fake.fileDialog.m_requests.size(), 1u);
    const CFileDialogRequest& request = m_fake.fileDialog.m_requests[0];
    EXPECT_FALSE(request.bOpen);
    EXPECT_TRUE(request.bOverwritePrompt);
    EXPECT_STREQ(request.strFilter.c_str(), CWindowDocuments::kTextFileFilter);
    // The dialog starts at the sample template's own path.
    EXPECT_EQ(request.strInitialDir, kSamples + "login_to_url_template.txt");
    EXPECT_EQ(Title(), "*Korvane");

    // Save Template As through the Load helper: the path answers the save dialog.
    Load(ID_FILE_SAVETEMPLATEAS, m_dir.File("mine.txt"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("mine.txt")));
    EXPECT_EQ(Title(), "mine.txt - Korvane");
    EXPECT_EQ(Find<QLineEdit>("IDC_EDIT_TEMPLATE_PATH")->text().toStdString(),
              m_dir.File("mine.txt"));
    EXPECT_EQ(m_dlg.GetLoadedTemplateFile(), m_dir.File("mine.txt"));

    // Save Template As always asks; one that cannot write says what and why
    // and leaves the template's file as it was.
    TypeInTemplate("y");
    // The folder "missing" does not exist, so the write fails.
    Load(ID_FILE_SAVETEMPLATEAS, m_dir.File("missing/other.txt"));
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 1u);
    // rfind with position 0 tests that the message starts with the path and the system's reason.
    EXPECT_EQ(m_fake.messageBox.m_shown[0].strText.rfind("Cannot write \"" +
                                                             m_dir.File("missing/other.txt") +
                                                             "\": No such file or directory",
                                                         0),
              0u)
        << m_fake.messageBox.m_shown[0].strText;
    // After the failed save the template is still mine.txt, and still edited.
    EXPECT_EQ(Title(), "*mine.txt - Korvane");
    EXPECT_EQ(m_dlg.GetDocuments()->Template().GetFile(), m_dir.File("mine.txt"));
    EXPECT_EQ(m_dlg.GetLoadedTemplateFile(), m_dir.File("mine.txt"));
}

TEST_F(MainDlgDocumentTest, RecentFilesAreKeptNewestFirstAndOpenAgain)
{
    EXPECT_EQ(RecentItems(), std::vector<std::string>{"No Recent Files"});
    // Ten loads, data and template in turn; the list keeps eight.
    for (int i = 0; i < 10; ++i) {
        const std::string strName = "f" + std::to_string(i) + ".txt";
        Load(i % 2 == 0 ? ID_FILE_LOADDATA : ID_FILE_LOADTEMPLATE,
             m_dir.Write(strName, "Id: <$$id$$>\n"));
    }
    // The same file again goes to the top instead of in twice.
    Load(ID_FILE_LOADDATA, m_dir.File("f4.txt"));
    const std::string strIn = " in " + m_dir.Path().string() + "/";
    const std::vector<std::string> expected = {
        "&1 f4.txt (data)" + strIn,     "&2 f9.txt (template)" + strIn,
        "&3 f8.txt (data)" + strIn,     "&4 f7.txt (template)" + strIn,
        "&5 f6.txt (data)" + strIn,     "&6 f5.txt (template)" + strIn,
        "&7 f3.txt (template)" + strIn, "&8 f2.txt (data)" + strIn,
    };
    EXPECT_EQ(RecentItems(), expected);
    // The list is written to korvane/recent-files.ini under XDG_CONFIG_HOME.
    EXPECT_TRUE(std::filesystem::exists(m_config.File("korvane/recent-files.ini")));

    // Another window (the next run) offers them too; an item loads its file
    // as Load Template or Load Data does.
    {
        // A new window reads the list from that file.
        CMainDlg other;
        ASSERT_TRUE(other.Create());
        ASSERT_EQ(other.GetDocuments()->RecentMenu()->actions().size(), 8);
        EXPECT_EQ(other.GetDocuments()->RecentMenu()->actions()[1]->text().toStdString(),
                  expected[1]);
        other.close();
    }
    // Item 2 is f9, a template; loading it moves it to the top.
    ChooseRecent(2);
    EXPECT_EQ(m_dlg.GetTemplatePath(), m_dir.File("f9.txt"));
    EXPECT_EQ(m_dlg.GetLoadedTemplate(), "Id: <$$id$$>\r\n\r\n");
    EXPECT_EQ(Title(), "f9.txt - Korvane");
    EXPECT_EQ(RecentItems()[0], "&1 f9.txt (template)" + strIn);

    // A file that is gone: a message, and it leaves the list.
    std::filesystem::remove(m_dir.File("f8.txt"));
    // Item 3 is now f8, which was removed: a message names it, and it leaves the list, so f7 moves
    // up to item 3.
    ChooseRecent(3);
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 1u);
    EXPECT_NE(m_fake.messageBox.m_shown[0].strText.find(m_dir.File("f8.txt")), std::string::npos);
    EXPECT_EQ(RecentItems().size(), 7u);
    EXPECT_EQ(RecentItems()[2], "&3 f7.txt (template)" + strIn);
    // The data path stays the last one that loaded, f4.
    EXPECT_EQ(m_dlg.GetDataPath(), m_dir.File("f4.txt"));
}

TEST_F(MainDlgDocumentTest, ClosingAsksBeforeEditsOfTheTemplateAreLost)
{
    // Three ways of closing, each answered Cancel and then Save.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Close", [this] { m_dlg.SendCommand(ID_FILE_CLOSE); }},
        {"the close button", [this] { m_dlg.close(); }},
        {"Escape in the list", [this] { QTest::keyClick(View(), Qt::Key_Escape); }},
    };
    const std::string strFile = m_dir.Write("t.txt", "A <$$a$$>");
    for (const auto& [pszWay, close] : ways) {
        SCOPED_TRACE(pszWay);
        m_dlg.show();
        Load(ID_FILE_LOADTEMPLATE, strFile);
        TypeInTemplate("b");
        m_fake.messageBox.m_questions.clear();
        m_fake.messageBox.m_saveAnswers = {ESaveDiscard::Cancel, ESaveDiscard::Save};
        // Cancel: the window stays and the file is unchanged.
        close();
        ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
        EXPECT_EQ(m_fake.messageBox.m_questions[0], "Save changes to the template \"t.txt\"?");
        EXPECT_TRUE(m_dlg.isVisible());
        EXPECT_EQ(CTempDir::Read(strFile), "A <$$a$$>");
        // Save: the window closes and the edit is written with \n and no line end after it.
        close();
        EXPECT_FALSE(m_dlg.isVisible());
        EXPECT_EQ(CTempDir::Read(strFile), "A <$$a$$>\nb");
        // The file is written back and the window shown again for the next way.
        m_dir.Write("t.txt", "A <$$a$$>");
    }

    // Load Template over edits asks before its dialog; Discard loads.
    m_dlg.show();
    TypeInTemplate("c");
    // Cancel stops Load Template before its file dialog opens; Discard lets it go on.
    m_fake.messageBox.m_saveAnswers = {ESaveDiscard::Cancel, ESaveDiscard::Discard};
    const size_t nDialogs = m_fake.fileDialog.m_requests.size();
    m_dlg.SendCommand(ID_FILE_LOADTEMPLATE);
    EXPECT_EQ(m_fake.fileDialog.m_requests.size(), nDialogs);
    Load(ID_FILE_LOADTEMPLATE, strFile);
    EXPECT_EQ(m_fake.fileDialog.m_requests.size(), nDialogs + 1);
    // The box shows the file's text with a \r\n line end, and the file is untouched.
    EXPECT_EQ(TemplateBox()->GetText(), "A <$$a$$>\r\n");
    EXPECT_EQ(CTempDir::Read(strFile), "A <$$a$$>");
}

TEST_F(MainDlgDocumentTest, ParseAndLoadDataAskBeforeRowsThatWereNotKept)
{
    const std::string strData = m_dir.Write("d.txt", "Site: x\n");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Parse Data", [this] { m_dlg.SendCommand(ID_PARSE_PARSEDATA); }},
        {"Load Data", [&] { Load(ID_FILE_LOADDATA, strData); }},
    };
    for (const auto& [pszCommand, run] : commands) {
        SCOPED_TRACE(pszCommand);
        Parse();
        m_dlg.GetList().SetSelectedItem(0);
        // Deleting a row leaves six rows that were neither copied nor saved.
        m_dlg.SendCommand(ID_FILE_DELETEROW);
        m_fake.messageBox.m_questions.clear();
        // The answer no keeps the rows and the sample's data path.
        m_fake.messageBox.m_answers = {false};
        run();
        ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
        EXPECT_EQ(m_fake.messageBox.m_questions[0], "Discard the 6 rows of the result list?");
        EXPECT_EQ(m_dlg.GetList().GetItemCount(), 6);
        EXPECT_EQ(m_dlg.GetDataPath(), kSamples + "login_to_url.txt");
        // Load queued a path that the refused question left unused; it is cleared so it answers no
        // later dialog.
        m_fake.fileDialog.m_answers.clear();
    }
    // Rows that were kept go without a question.
    Parse();
    // Copy All counts as keeping the rows.
    m_dlg.SendCommand(ID_FILE_COPYALL);
    m_fake.messageBox.m_questions.clear();
    Load(ID_FILE_LOADDATA, strData);
    EXPECT_TRUE(m_fake.messageBox.m_questions.empty());
    EXPECT_EQ(m_dlg.GetDataPath(), strData);
}

TEST_F(MainDlgDocumentTest, EscapeInABoxOrHeldDownLeavesTheWindowAlone)
{
    Parse();
    m_fake.messageBox.m_questions.clear();
    for (const char* pszBox : {"IDC_EDIT_START_TAG", "IDC_EDIT_END_TAG", "IDC_EDIT_CRCL",
                               "IDC_EDIT_ALLOWED_CHARS", "IDC_EDIT_TEMPLATE_PATH", "IDC_EDIT_JOIN",
                               "IDC_EDIT_TEMPLATE", "IDC_EDIT_DATA_PATH", "IDC_EDIT_DATA"}) {
        SCOPED_TRACE(pszBox);
        auto* pBox = Find<QWidget>(pszBox);
        pBox->setFocus();
        QTest::keyClick(pBox, Qt::Key_Escape);
        EXPECT_TRUE(m_dlg.isVisible());
    }
    // A held Escape that closed a menu repeats onto the list.
    View()->setFocus();
    // The last argument marks the event as an auto-repeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(View(), &repeat);
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_TRUE(m_fake.messageBox.m_questions.empty());

    // On a button Escape asks as Close does.
    m_fake.messageBox.m_answers = {false};
    auto* pParse = Find<QPushButton>("IDC_BUTTON_PARSE");
    pParse->setFocus();
    QTest::keyClick(pParse, Qt::Key_Escape);
    EXPECT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_TRUE(m_dlg.isVisible());
}

TEST_F(MainDlgDocumentTest, TabFollowsTheLayoutAndCtrlRParses)
{
    Find<QWidget>("IDC_EDIT_START_TAG")->setFocus();
    std::vector<std::string> order;
    // Seventeen stops and then the first one again, so Tab goes round the whole window.
    for (int i = 0; i < 18; ++i) {
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const std::vector<std::string> expected = {
        "IDC_EDIT_START_TAG",      "IDC_EDIT_END_TAG",       "IDC_EDIT_CRCL",
        "IDC_EDIT_ALLOWED_CHARS",  "IDC_EDIT_TEMPLATE_PATH", "IDC_BUTTON_LOAD_TEMPLATE",
        "IDC_CHECK_SKIP_LINES",    "IDC_EDIT_JOIN",          "IDC_EDIT_TEMPLATE",
        "IDC_EDIT_DATA_PATH",      "IDC_BUTTON_LOAD_DATA",   "IDC_CHECK_PARSE_FROM_EDIT",
        "IDC_EDIT_DATA",           "IDC_BUTTON_PARSE",       "IDC_EDIT_FILTER",
        "IDC_COMBO_FILTER_COLUMN", "IDC_LIST_RESULT",        "IDC_EDIT_START_TAG",
    };
    EXPECT_EQ(order, expected);

    // Ctrl+R parses from any box.
    QTest::keyClick(Find<QWidget>("IDC_EDIT_START_TAG"), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 7);
}

TEST_F(MainDlgDocumentTest, TheStatusLineSaysWhenTheInputsChangedAfterTheRun)
{
    const auto IsStale = [this] {
        // The note counts only when it ends the status text, as the check in the loop below shows.
        const CString strText = m_dlg.GetStatus().GetText();
        return strText.find(CParseStatus::kStaleNote) != CString::npos;
    };
    QWidget* pGoTo = Find<QWidget>("IDC_BUTTON_GOTO_LINE");
    // Parse from the boxes, with a data line that stops the walk.
    Find<QCheckBox>("IDC_CHECK_PARSE_FROM_EDIT")->setChecked(true);
    // The line "xx" does not fit "Id: <$$id$$>", so the walk stops there and the Go To Line button
    // shows.
    Find<CMultiLineEdit>("IDC_EDIT_DATA")->SetText("Id: 1\r\nxx\r\n");
    TemplateBox()->SetText("Id: <$$id$$>\r\n");
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_FALSE(IsStale()) << m_dlg.GetStatus().GetText();
    EXPECT_TRUE(pGoTo->isVisible());

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"template box", [this] { TypeInTemplate("x"); }},
        {"start tag",
         [this] { QTest::keyClicks(Find<QLineEdit>("IDC_EDIT_START_TAG"), QStringLiteral("<")); }},
        {"record mode", [this] { m_dlg.SendCommand(ID_PARSE_SKIPLINES); }},
        {"Load Template", [this] { Load(ID_FILE_LOADTEMPLATE, m_dir.Write("t.txt", "Id: x\n")); }},
    };
    for (const auto& [pszChange, change] : changes) {
        SCOPED_TRACE(pszChange);
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        ASSERT_FALSE(IsStale());
        change();
        EXPECT_TRUE(IsStale()) << m_dlg.GetStatus().GetText();
        // The note must end the text: its last place is the length minus the note's length.
        EXPECT_EQ(m_dlg.GetStatus().GetText().rfind(CParseStatus::kStaleNote),
                  m_dlg.GetStatus().GetText().size() - strlen(CParseStatus::kStaleNote));
    }

    // Other data: the fault's line is no line of it.
    TemplateBox()->SetText("Id: <$$id$$>\r\n");
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    ASSERT_TRUE(pGoTo->isVisible());
    // New data: the stopped line belongs to the old data, so the Go To Line button hides.
    Load(ID_FILE_LOADDATA, m_dir.Write("d.txt", "Id: 2\n"));
    EXPECT_TRUE(IsStale());
    EXPECT_FALSE(pGoTo->isVisible());
}

TEST(ParseStatusSentence, CountsAreGroupedByTheLocalesSeparator)
{
    CParseReport report;
    report.nRecords = 1020218;
    report.nLines = 2040436;
    report.nBlankLines = 1500;
    report.nNotFitting = 1000;
    report.strSource = "big.txt";
    const std::pair<QLocale, const char*> cases[] = {
        {QLocale::c(),
         "1,020,218 records (2,040,436 lines, 1,500 blank) from big.txt. 1,000 lines did not fit "
         "their template lines."},
        {QLocale(QLocale::German, QLocale::Germany),
         "1.020.218 records (2.040.436 lines, 1.500 blank) from big.txt. 1.000 lines did not fit "
         "their template lines."},
    };
    // The default locale is kept here and restored after the loop, so later tests do not see
    // German grouping.
    const QLocale was;
    for (const auto& [locale, pszSentence] : cases) {
        QLocale::setDefault(locale);
        // Only the start of the sentence is compared, the length of the expected text.
        EXPECT_EQ(CParseStatus::Sentence(report, false).substr(0, strlen(pszSentence)),
                  pszSentence);
    }
    QLocale::setDefault(was);
    // Where no separator is asked for, the sentence is as it always was.
    EXPECT_EQ(ReportSentence(report).substr(0, 27), "1020218 records (2040436 li");
}

TEST(HelpWindowKeys, EscapeAndCtrlWCloseIt)
{
    // A new window for each key, since the first key leaves its window hidden.
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        CHelpWindow window;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.Browser()->setFocus();
        QTest::keyClick(window.Browser(), key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window.isVisible()) << key.toCombined();
    }
}
