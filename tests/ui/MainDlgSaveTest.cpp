// Save As from the window onto files that hold something: the loaded data
// and template files, an HTML report and any other page.
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/TempDir.h"
#include "res/Resource.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The fixture copies its data and template from the Sample1 folder under KORVANE_BIN_DIR.
const std::string kSamples = std::string(KORVANE_BIN_DIR) + "/Sample1/";

// Each test starts with copies of both samples, in a temporary folder, loaded and parsed into
// seven rows. A Save As can then target the loaded files without touching the samples.
class MainDlgSaveTest : public CMainDlgFixture
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE ends SetUp at once if the base setup failed, since every command
        // below needs the dialog it builds.
        ASSERT_NO_FATAL_FAILURE(CMainDlgFixture::SetUp());
        // The data text is kept so a refused save can be shown to leave the data file unchanged.
        m_strData = CTempDir::Read(kSamples + "login_to_url.txt");
        // A dialog answer has to be queued before the command that opens the dialog. The copy's
        // path becomes the loaded data path.
        m_fake.fileDialog.Answer(m_dir.Write("data.txt", m_strData));
        m_dlg.SendCommand(ID_FILE_LOADDATA);
        m_fake.fileDialog.Answer(
            m_dir.Write("template.txt", CTempDir::Read(kSamples + "login_to_url_template.txt")));
        m_dlg.SendCommand(ID_FILE_LOADTEMPLATE);
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        // All later counts depend on these seven rows: seven rows in a new report, fourteen after
        // Add.
        ASSERT_EQ(m_dlg.GetList().GetItemCount(), 7);
    }
    void SaveAs(const std::string& strPath)
    {
        // The path is queued for the fake file dialog, so any question the save asks goes to the
        // fake message box.
        m_fake.fileDialog.Answer(strPath);
        m_dlg.SendCommand(ID_FILE_SAVEAS);
    }
    // The row count a report keeps in its second line.
    static std::string CountLine(const std::string& strPath)
    {
        // The report's second line is cut out between the first and second '\n'. For
        // "<HTML>\n<!000007>\n..." this returns "<!000007>".
        const std::string strReport = CTempDir::Read(strPath);
        const size_t nFirst = strReport.find('\n');
        return strReport.substr(nFirst + 1, strReport.find('\n', nFirst + 1) - nFirst - 1);
    }

    CTempDir m_dir;
    std::string m_strData;
};

} // namespace

TEST_F(MainDlgSaveTest, TheLoadedDataFileIsReplacedOnlyWhenTheUserAgrees)
{
    // A link to it is the same file.
    std::filesystem::create_symlink(m_dir.File("data.txt"), m_dir.File("link.txt"));
    // m_answers queues replies to yes/no questions, and false is No.
    m_fake.messageBox.m_answers = {false};
    SaveAs(m_dir.File("link.txt"));
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_questions[0],
              "\"link.txt\" is the loaded data file. Replace it with the table?");
    // No leaves the data file as loaded and the rows still unsaved.
    EXPECT_EQ(CTempDir::Read(m_dir.File("data.txt")), m_strData);
    EXPECT_TRUE(m_dlg.HasUnsavedRows());

    // So is a path through "..": Yes replaces it with the table.
    std::filesystem::create_directory(m_dir.File("sub"));
    m_fake.messageBox.m_answers = {true};
    // The "sub" folder must exist for "sub/../data.txt" to reach data.txt.
    SaveAs(m_dir.File("sub/../data.txt"));
    EXPECT_EQ(m_fake.messageBox.m_questions.size(), 2u);
    const std::string strTable = CTempDir::Read(m_dir.File("data.txt"));
    // The first 39 characters are the first row's site, so the table's rows have replaced the data
    // text.
    EXPECT_EQ(strTable.substr(0, 39), "https://mail.northwind-traders.com/owa/");
    // A save that completes clears the unsaved flag.
    EXPECT_FALSE(m_dlg.HasUnsavedRows());

    // The loaded template is kept alike; any other file is not asked about.
    m_fake.messageBox.m_answers = {false};
    SaveAs(m_dir.File("template.txt"));
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 3u);
    EXPECT_EQ(m_fake.messageBox.m_questions[2],
              "\"template.txt\" is the loaded template file. Replace it with the table?");
    m_dir.Write("other.txt", "old");
    // other.txt is not a loaded file, so no fourth question is asked. It ends up byte for byte
    // like the table saved over data.txt.
    SaveAs(m_dir.File("other.txt"));
    EXPECT_EQ(m_fake.messageBox.m_questions.size(), 3u);
    EXPECT_EQ(CTempDir::Read(m_dir.File("other.txt")), strTable);
}

TEST_F(MainDlgSaveTest, AReportGetsTheRowsAddedOrIsReplacedAsTheUserChooses)
{
    const std::string strReport = m_dir.File("r.html");
    // The first save to a new .html file asks nothing and writes a report whose second line counts
    // seven rows.
    SaveAs(strReport);
    EXPECT_TRUE(m_fake.messageBox.m_questions.empty());
    EXPECT_EQ(CountLine(strReport), "<!000007>");

    // m_choices answers the three-way question. Add appends the seven rows, so the count becomes
    // 14, and Replace starts again at 7.
    m_fake.messageBox.m_choices = {EAddOrReplace::Add};
    SaveAs(strReport);
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_questions[0],
              "Add the rows to the report \"r.html\", or replace it?");
    EXPECT_EQ(CountLine(strReport), "<!000014>");

    m_fake.messageBox.m_choices = {EAddOrReplace::Replace};
    SaveAs(strReport);
    EXPECT_EQ(CountLine(strReport), "<!000007>");

    const std::string strBefore = CTempDir::Read(strReport);
    m_fake.messageBox.m_choices = {EAddOrReplace::Cancel};
    // The last save cleared the flag, so it is set again to show that Cancel keeps it.
    m_dlg.SetRowsUnsaved(true);
    SaveAs(strReport);
    // Cancel leaves the file as it was and shows no message.
    EXPECT_EQ(CTempDir::Read(strReport), strBefore);
    EXPECT_TRUE(m_dlg.HasUnsavedRows());
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());

    // A page this program did not write: the one question is whether to
    // replace it (the save dialog does not ask about .html files).
    const std::string strPage = m_dir.Write("page.html", "<html><body>mine</body></html>\n");
    // This file does not look like a report, so Add is not offered. After the one question, it
    // becomes a new report of seven rows.
    SaveAs(strPage);
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 4u);
    EXPECT_EQ(m_fake.messageBox.m_questions[3], "\"page.html\" already exists. Replace it?");
    EXPECT_EQ(CountLine(strPage), "<!000007>");
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());
}

TEST_F(MainDlgSaveTest, FormulasAreSavedAsTextWhileTheMenuItemIsTicked)
{
    // A cell a spreadsheet would run; the clipboard's text is not a file and
    // keeps it as it is.
    m_dlg.GetList().SetItemText(0, 1, "=1+1");
    // The formulas menu item starts ticked. Copy All still puts "=1+1" on the clipboard as it is.
    ASSERT_TRUE(m_dlg.IsMenuItemChecked(ID_FILE_FORMULASASTEXT));
    m_dlg.SendCommand(ID_FILE_COPYALL);
    EXPECT_NE(m_fake.clipboard.m_strText.find("\t=1+1\t"), std::string::npos);
    SaveAs(m_dir.File("text.csv"));
    SaveAs(m_dir.File("text.txt"));
    // In both CSV and tab-separated saves, the cell is written with a leading apostrophe.
    EXPECT_NE(CTempDir::Read(m_dir.File("text.csv")).find(",'=1+1,"), std::string::npos);
    EXPECT_NE(CTempDir::Read(m_dir.File("text.txt")).find("\t'=1+1\t"), std::string::npos);

    // Unticking writes the cell as it is. Ticking again gives a file identical to text.csv.
    m_dlg.SendCommand(ID_FILE_FORMULASASTEXT);
    EXPECT_FALSE(m_dlg.IsMenuItemChecked(ID_FILE_FORMULASASTEXT));
    SaveAs(m_dir.File("raw.csv"));
    EXPECT_NE(CTempDir::Read(m_dir.File("raw.csv")).find(",=1+1,"), std::string::npos);
    m_dlg.SendCommand(ID_FILE_FORMULASASTEXT);
    SaveAs(m_dir.File("again.csv"));
    EXPECT_EQ(CTempDir::Read(m_dir.File("again.csv")), CTempDir::Read(m_dir.File("text.csv")));
}

TEST_F(MainDlgSaveTest, AReportThatWouldLoseTextIsReplacedOnlyWhenTheUserAgrees)
{
    const std::string strReport = m_dir.File("r.html");
    SaveAs(strReport);
    // Text after the report's end means the file no longer ends in "</HTML>", so rows cannot be
    // added to it.
    const std::string strNoted = CTempDir::Read(strReport) + "\n<P>Checked on Monday.</P>\n";
    m_dir.Write("r.html", strNoted);

    m_fake.messageBox.m_answers = {false};
    // The flag is set again, since the save just made cleared it. No must then leave both the file
    // and the flag as they were.
    m_dlg.SetRowsUnsaved(true);
    SaveAs(strReport);
    ASSERT_EQ(m_fake.messageBox.m_questions.size(), 1u);
    EXPECT_EQ(m_fake.messageBox.m_questions[0],
              "Rows cannot be added to the report \"r.html\": it does not end with \"</HTML>\" as "
              "a report does (text follows the end of the report, or the end is missing). Replace "
              "it with a new report?");
    EXPECT_EQ(CTempDir::Read(strReport), strNoted);
    EXPECT_TRUE(m_dlg.HasUnsavedRows());
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());

    m_fake.messageBox.m_answers = {true};
    // Yes writes a new seven-row report without the added note, and clears the unsaved flag.
    SaveAs(strReport);
    EXPECT_EQ(m_fake.messageBox.m_questions.size(), 2u);
    EXPECT_EQ(CountLine(strReport), "<!000007>");
    EXPECT_EQ(CTempDir::Read(strReport).find("Checked"), std::string::npos);
    EXPECT_FALSE(m_dlg.HasUnsavedRows());
}
