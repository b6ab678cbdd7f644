// Rows go into an existing HTML report only under its own captions: a table
// of other columns is refused, and the report is left as it was, unless it
// is to be replaced.
#include "export/HtmlListReport.h"

#include "support/ListBuilder.h"
#include "support/TempDir.h"
#include "export/ListExporter.h"
#include "framework/ListCtrl.h"

#include <gtest/gtest.h>

namespace {

// The count line of a report.
std::string CountLine(const std::string& strReport)
{
    const size_t nFirst = strReport.find('\n');
    return strReport.substr(nFirst + 1, strReport.find('\n', nFirst + 1) - nFirst - 1);
}

} // namespace

TEST(HtmlReportColumnsTest, RowsAreAddedOnlyUnderTheCaptionsTheWriterWouldWrite)
{
    // Captions with characters written as references, and one longer than
    // the 255 bytes the writer keeps of it.
    const std::string strLong(300, 'L');
    const std::vector<CColumnDef> stored = {{"Name"}, {"Mail <a&b> \"q\""}, {strLong}};
    struct CCase
    {
        const char* pszWhat;
        std::vector<CColumnDef> columns;
        bool bAdded;
    };
    const CCase cases[] = {
        {"the same captions", stored, true},
        {"a caption that differs after the bytes kept",
         {{"Name"}, {"Mail <a&b> \"q\""}, {strLong.substr(0, 255) + "xyz"}},
         true},
        {"a column less", {{"Name"}, {"Mail <a&b> \"q\""}}, false},
        {"a column more", {{"Name"}, {"Mail <a&b> \"q\""}, {strLong}, {"Extra"}}, false},
        {"another caption", {{"Name"}, {"Mail"}, {strLong}}, false},
        {"a caption in other case", {{"name"}, {"Mail <a&b> \"q\""}, {strLong}}, false},
        {"no columns", {}, false},
    };
    const CListExporter exporter;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CTempDir dir;
        const std::string strPath = dir.File("r.html");
        CString strError;
        ASSERT_EQ(exporter.SaveToFile(strPath, ESaveFormat::Html,
                                      *MakeList(stored, {{"a", "b", "c"}}), CString(), strError),
                  1);
        const std::string strOld = CTempDir::Read(strPath);

        std::vector<std::string> row(c.columns.size(), "v");
        const auto list = MakeList(c.columns, {row, row});
        EXPECT_EQ(exporter.SaveToFile(strPath, ESaveFormat::Html, *list, CString(), strError),
                  c.bAdded ? 1 : 0);
        const std::string strNow = CTempDir::Read(strPath);
        if (c.bAdded) {
            EXPECT_EQ(CountLine(strNow), "<!000003>");
            continue;
        }
        EXPECT_EQ(strNow, strOld);
        // The message names the file and both sets of captions.
        EXPECT_EQ(strError.rfind("Cannot add to \"" + strPath +
                                     "\": the report has other columns (its columns: \"Name\", "
                                     "\"Mail <a&b> \"q\"\", \"LLL",
                                 0),
                  0u)
            << strError;
        EXPECT_NE(strError.find("); it was left unchanged."), CString::npos);

        // Replacing it is what the user asked for.
        ASSERT_EQ(exporter.SaveToFile(strPath, ESaveFormat::Html, *list, CString(), strError, false,
                                      true),
                  1)
            << strError;
        EXPECT_EQ(CountLine(CTempDir::Read(strPath)), "<!000002>");
    }
}
