// Save As onto reports and its options, and a large data file held once:
// the questions before a file is replaced, the caption row, the folder the
// save dialog starts in, and the data box that shows only the start of a
// large text while Parse Data reads it whole.
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/ListText.h"
#include "support/TempDir.h"
#include "framework/qt/ElidedLabel.h"
#include "framework/qt/MultiLineEdit.h"
#include "res/Resource.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MainDlgMemoryTest : public CMainDlgFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CMainDlgFixture::SetUp());
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        ASSERT_EQ(m_dlg.GetList().GetItemCount(), 7);
    }
    void SaveAs(const std::string& strPath, int nFilterIndex = 1)
    {
        m_fake.fileDialog.Answer(strPath, nFilterIndex);
        m_dlg.SendCommand(ID_FILE_SAVEAS);
    }
    // Parse Data on the boxes, with this template.
    void ParseTemplate(const char* pszTemplate)
    {
        Find<QCheckBox>("IDC_CHECK_PARSE_FROM_EDIT")->setChecked(true);
        Find<CMultiLineEdit>("IDC_EDIT_TEMPLATE")->setPlainText(QString::fromUtf8(pszTemplate));
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
    }
    const std::vector<CString>& Questions() const { return m_fake.messageBox.m_questions; }

    CTempDir m_dir;
};

} // namespace

TEST_F(MainDlgMemoryTest, SavingOntoAnExistingFileAsksOneQuestion)
{
    const std::string strReport = m_dir.File("r.html");
    SaveAs(strReport);
    EXPECT_TRUE(Questions().empty());
    const std::string strOld = CTempDir::Read(strReport);

    // The save dialog leaves .html and .htm files to the question here.
    ASSERT_EQ(m_fake.fileDialog.m_requests.size(), 1u);
    EXPECT_EQ(m_fake.fileDialog.m_requests[0].unpromptedExtensions,
              (std::vector<CString>{"html", "htm"}));

    // Other columns: one question, and No keeps the report.
    ParseTemplate("Site:      <$$Site$$>\r\nLogin:     <$$User$$>\r\n");
    m_fake.messageBox.m_answers = {false};
    SaveAs(strReport);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(
        Questions()[0],
        "The report \"r.html\" has other columns (its columns: \"Site\", \"Login\", "
        "\"Password\", \"Last Used\", \"Notes\"; the table's: \"Site\", \"User\"): replace it "
        "with a new report?");
    EXPECT_EQ(CTempDir::Read(strReport), strOld);
    m_fake.messageBox.m_answers = {true};
    SaveAs(strReport);
    ASSERT_EQ(Questions().size(), 2u);
    const std::string strNew = CTempDir::Read(strReport);
    EXPECT_NE(strNew.find(">User</FONT>"), std::string::npos);
    EXPECT_EQ(strNew.find(">Password</FONT>"), std::string::npos);

    // A .htm file is tab text, asked about here; a .txt file the dialog
    // asked about is not asked about again, unless the dialog was given the
    // name without the extension.
    const std::string strPage = m_dir.Write("page.htm", "<p>mine</p>");
    m_fake.messageBox.m_answers = {false};
    SaveAs(strPage);
    ASSERT_EQ(Questions().size(), 3u);
    EXPECT_EQ(Questions()[2], "\"page.htm\" already exists. Replace it?");
    EXPECT_EQ(CTempDir::Read(strPage), "<p>mine</p>");
    m_dir.Write("t.txt", "old");
    SaveAs(m_dir.File("t.txt"));
    EXPECT_EQ(Questions().size(), 3u);
    EXPECT_NE(CTempDir::Read(m_dir.File("t.txt")), "old");
    m_dir.Write("t.txt", "old");
    m_fake.messageBox.m_answers = {false};
    SaveAs(m_dir.File("t"), 1);
    ASSERT_EQ(Questions().size(), 4u);
    EXPECT_EQ(Questions()[3], "\"t.txt\" already exists. Replace it?");
    EXPECT_EQ(CTempDir::Read(m_dir.File("t.txt")), "old");
}

TEST_F(MainDlgMemoryTest, SaveColumnCaptionsAndTheFolderSavedToLast)
{
    std::filesystem::create_directory(m_dir.File("sub"));
    SaveAs(m_dir.File("sub/plain.csv"));
    SaveAs(m_dir.File("sub/plain.txt"));
    EXPECT_FALSE(m_dlg.IsMenuItemChecked(ID_FILE_SAVECAPTIONS));
    m_dlg.SendCommand(ID_FILE_SAVECAPTIONS);
    EXPECT_TRUE(m_dlg.IsMenuItemChecked(ID_FILE_SAVECAPTIONS));
    SaveAs(m_dir.File("captions.csv"));
    SaveAs(m_dir.File("captions.txt"));
    for (const char* pszExt : {"csv", "txt"}) {
        // The caption line, with its line feed written as CR LF.
        CString strHeader = HeaderLine(m_dlg.GetList(), pszExt[0] == 'c' ? ',' : '\t');
        strHeader.insert(strHeader.size() - 1, "\r");
        EXPECT_EQ(CTempDir::Read(m_dir.File(std::string("captions.") + pszExt)),
                  strHeader + CTempDir::Read(m_dir.File(std::string("sub/plain.") + pszExt)));
    }
    m_dlg.SendCommand(ID_FILE_SAVECAPTIONS);
    SaveAs(m_dir.File("again.csv"));
    EXPECT_EQ(CTempDir::Read(m_dir.File("again.csv")), CTempDir::Read(m_dir.File("sub/plain.csv")));

    // The first dialog starts where the platform puts it; each later one in
    // the folder of the file written last, which a cancel does not change.
    m_fake.fileDialog.Cancel();
    m_dlg.SendCommand(ID_FILE_SAVEAS);
    const std::vector<CFileDialogRequest>& requests = m_fake.fileDialog.m_requests;
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].strInitialDir, "");
    EXPECT_EQ(requests[1].strInitialDir, m_dir.File("sub/"));
    EXPECT_EQ(requests[2].strInitialDir, m_dir.File("sub/"));
    EXPECT_EQ(requests[3].strInitialDir, m_dir.File(""));
    EXPECT_EQ(requests[5].strInitialDir, m_dir.File(""));
}

TEST_F(MainDlgMemoryTest, ALargeDataFileIsHeldOnceAndParsedWhole)
{
    std::string strRecords;
    int nRecords = 0;
    for (; strRecords.size() <= CMultiLineEdit::kLargeText; ++nRecords)
        strRecords += "Site: s" + std::to_string(nRecords) + "\nLogin: l\n";
    m_fake.fileDialog.Answer(m_dir.Write("t.txt", "Site: <$$Site$$>\nLogin: <$$Login$$>\n"));
    m_dlg.SendCommand(ID_FILE_LOADTEMPLATE);
    m_fake.fileDialog.Answer(m_dir.Write("big.txt", strRecords));
    m_dlg.SendCommand(ID_FILE_LOADDATA);

    // The box and its member hold the first lines only, read-only.
    auto* pBox = Find<CMultiLineEdit>("IDC_EDIT_DATA");
    const CString& strLoaded = m_dlg.GetLoadedData();
    ASSERT_GT(strLoaded.size(), CMultiLineEdit::kLargeText);
    EXPECT_LE(m_dlg.GetDataText().size(), CMultiLineEdit::kShownPart);
    EXPECT_EQ(strLoaded.compare(0, m_dlg.GetDataText().size(), m_dlg.GetDataText()), 0);
    EXPECT_EQ(m_dlg.GetDataText().back(), '\n');
    EXPECT_TRUE(pBox->IsShowingStartOnly());
    EXPECT_TRUE(pBox->isReadOnly());

    // Parse Data reads the whole text, from the files or from the boxes,
    // and takes the boxes for the loaded texts.
    for (const bool bBoxes : {false, true}) {
        Find<QCheckBox>("IDC_CHECK_PARSE_FROM_EDIT")->setChecked(bBoxes);
        m_dlg.SendCommand(IDC_BUTTON_PARSE);
        EXPECT_EQ(m_dlg.GetList().GetItemCount(), nRecords);
        const std::string strStatus = Find<CElidedLabel>("IDC_STATUS_TEXT")->text().toStdString();
        EXPECT_EQ(strStatus.find("not the edited boxes"), std::string::npos) << strStatus;
        EXPECT_LE(m_dlg.GetDataText().size(), CMultiLineEdit::kShownPart);
    }

    // Once the box holds another text, that text is parsed.
    pBox->setPlainText(QStringLiteral("Site: a\nLogin: b\n"));
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 1);
    EXPECT_FALSE(pBox->IsShowingStartOnly());
}
