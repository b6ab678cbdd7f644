/*
 * Tests Save As in the steps the window takes. CSaveQuestions::Choose asks the fake file dialog,
 * CListExporter::WriteChosen writes the list, and CSaveQuestions::Finish is given the result and
 * the error text. The fixture's Save runs these three in that order, and the fake platform records
 * the dialog requests and the message boxes.
 */
#include "ui/SaveQuestions.h"

#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "framework/ListCtrl.h"
#include "framework/Platform.h"

#include <gtest/gtest.h>

namespace {

// Save As through the file dialog, with the list a test fills.
class SaveAs : public ::testing::Test
{
protected:
    CFakePlatform m_fake;
    CTempDir m_dir;
    CListCtrl m_list;
    const CListExporter m_exporter{};
    CSaveQuestions m_questions;

    // Save As on the window's thread, in the steps the window takes: 1 when
    // the user cancelled or the file was written, 0 when it failed.
    int Save(const CListCtrl& list, const CString& strTableName)
    {
        CListExporter::CSaveChoice choice;
        // When Choose returns false the user cancelled, nothing is written, and Save counts this
        // as success.
        if (!m_questions.Choose(list, CSaveQuestions::CLoadedFiles(), choice))
            return 1;
        CString strError;
        const int nResult = m_exporter.WriteChosen(choice, list, strTableName, strError);
        // In the unwritable-file test this step shows one message box naming the path.
        m_questions.Finish(choice, nResult, strError);
        return nResult;
    }
};

} // namespace

TEST_F(SaveAs, TextFilesGetCrLfOnDisk)
{
    m_list.InsertColumn(0, "a");
    m_list.InsertColumn(1, "b");
    m_list.InsertItem(0, "x");
    m_list.SetItemText(0, 1, "two\nlines");
    m_list.InsertItem(1, "y,z");

    // Both answers give a path with no extension and filter indices 1 and 2, and the files read
    // back are out.txt and out.csv, so the extension comes from the chosen filter.
    m_fake.fileDialog.Answer(m_dir.File("out"), 1);
    m_fake.fileDialog.Answer(m_dir.File("out"), 2);
    EXPECT_EQ(Save(m_list, "KorvaneData"), 1);
    EXPECT_EQ(Save(m_list, "KorvaneData"), 1);
    // Traced: row 0 gives "x", a tab, then "two\nlines" with its line break turned into CRLF, then
    // CRLF. Row 1 gives "y,z" unquoted with an empty second cell: "y,z\t\r\n".
    EXPECT_EQ(CTempDir::Read(m_dir.File("out.txt")), "x\ttwo\r\nlines\r\ny,z\t\r\n");
    // In CSV the cell with a line break and the cell with a comma are quoted; the empty cell
    // leaves a trailing comma.
    EXPECT_EQ(CTempDir::Read(m_dir.File("out.csv")), "x,\"two\r\nlines\"\r\n\"y,z\",\r\n");
    ASSERT_EQ(m_fake.fileDialog.m_requests.size(), 2u);
    EXPECT_FALSE(m_fake.fileDialog.m_requests[0].bOpen);
    EXPECT_EQ(m_fake.fileDialog.m_requests[0].strFilter, SaveDialogFilter());
    // The filter begins with six description|pattern pairs in this order; the indices passed to
    // Answer count them from 1.
    EXPECT_EQ(SaveDialogFilter().substr(0, 178),
              "Text (Tab delimited) (*.txt)|*.txt|CSV (Comma delimited) (*.csv)|*.csv|Excel "
              "Workbook (*.xls)|*.xls|Access Database (*.mdb)|*.mdb|Web Page (*.html)|*.html|Xml "
              "Data (*.xml)|*.xml|");
    EXPECT_TRUE(m_fake.messageBox.m_shown.empty());
}

TEST_F(SaveAs, EmptyListGivesAnEmptyFileAndCancelWritesNothing)
{
    m_list.InsertColumn(0, "Fields After Parsing");
    // A list with a caption and no rows writes an empty file, so no caption line is written.
    m_fake.fileDialog.Answer(m_dir.File("empty.txt"));
    EXPECT_EQ(Save(m_list, "KorvaneData"), 1);
    EXPECT_EQ(CTempDir::Read(m_dir.File("empty.txt")), "");
    // A cancelled dialog still gives 1 and writes nothing.
    m_fake.fileDialog.Cancel();
    EXPECT_EQ(Save(m_list, "KorvaneData"), 1);
}

TEST_F(SaveAs, UnwritableFileShowsTheReasonAndKeepsTheOldFile)
{
    m_list.InsertColumn(0, "a");
    m_list.InsertItem(0, "x");

    // The folder does not exist, so the write fails, Save gives 0 and one message box names the
    // path.
    m_fake.fileDialog.Answer("/nonexistent-dir/out.txt");
    EXPECT_EQ(Save(m_list, "KorvaneData"), 0);
    ASSERT_EQ(m_fake.messageBox.m_shown.size(), 1u);
    EXPECT_NE(m_fake.messageBox.m_shown[0].strText.find("/nonexistent-dir/out.txt"), CString::npos);

    // The path is an existing folder: nothing inside it is touched.
    const std::string folder = m_dir.File("folder.txt");
    // A folder named like a text file: writing to it fails, and it stays a folder.
    std::filesystem::create_directory(folder);
    m_fake.fileDialog.Answer(folder);
    EXPECT_EQ(Save(m_list, "KorvaneData"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
