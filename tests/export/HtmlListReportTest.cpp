/*
 * Tests the HTML report that CListExporter::SaveToFile writes for ESaveFormat::Html. A report
 * opens with two comment lines: the byte offset of the first body row, then the count of body
 * rows. CommentNumbers reads both back. Saving again into the same file adds rows under the old
 * header and raises the count, and the colours continue from the stored count. A file that is not
 * an untouched report is refused with a reason and left byte for byte as it was. Results are
 * checked against stored files in the test data directory, by counting tags, and by the BGCOLOR
 * and WIDTH attributes of rows and cells.
 */
#include "export/HtmlListReport.h"

#include "support/ListBuilder.h"
#include "support/TempDir.h"
#include "export/ListExporter.h"
#include "framework/ListCtrl.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

std::string DataFile(const std::string& strName)
{
    // Reads an expected file from the html folder of the test data directory.
    return CTempDir::Read(std::string(KORVANE_TEST_DATA_DIR) + "/html/" + strName);
}

// Passes an empty CString as the fourth argument. In these tests the result is 1 on success and 0
// on failure, and the error text is copied out only when a pointer is given.
int SaveHtml(const std::string& strPath, const CListCtrl& list, CString* pError = nullptr)
{
    CString strError;
    const int nResult =
        CListExporter().SaveToFile(strPath, ESaveFormat::Html, list, CString(), strError);
    if (pError != nullptr)
        *pError = strError;
    return nResult;
}

// The background colours of the rows, header row included, in file order.
std::vector<std::string> RowColors(const std::string& strFile)
{
    // For each "<TR " this takes the six hex digits after the first BGCOLOR="# at or after it; the
    // +10 skips those ten characters. Stepping nPos one byte forward makes the next search find
    // the next row.
    std::vector<std::string> colors;
    size_t nPos = 0;
    while ((nPos = strFile.find("<TR ", nPos)) != std::string::npos) {
        const size_t nColor = strFile.find("BGCOLOR=\"#", nPos);
        colors.push_back(strFile.substr(nColor + 10, 6));
        ++nPos;
    }
    return colors;
}

size_t Count(const std::string& strText, const std::string& strWhat)
{
    // Each search restarts one byte past the last match, so overlapping matches are counted too.
    size_t n = 0;
    for (size_t nPos = strText.find(strWhat); nPos != std::string::npos;
         nPos = strText.find(strWhat, nPos + 1))
        ++n;
    return n;
}

// The two comment lines, read back as numbers.
std::pair<size_t, size_t> CommentNumbers(const std::string& strFile)
{
    std::smatch match;
    // The offset needs at least four digits and the count at least six, each ended by a bare line
    // feed. Anything else gives {0, 0}. For example, "<!0666>\n<!000000>\n" reads as 666 and 0.
    const std::regex head("^<!([0-9]{4,})>\n<!([0-9]{6,})>\n");
    if (!std::regex_search(strFile, match, head))
        return {0, 0};
    return {std::stoul(match[1]), std::stoul(match[2])};
}

} // namespace

TEST(HtmlListReport, NewReportByteForByte)
{
    CTempDir dir;
    const auto list = MakeList({{"Name", 150}, {"E-mail Address", 50}},
                               {{"Ann", "ann@example.com"}, {"Bob", ""}, {"Cy", "cy@x"}});
    const std::string path = dir.File("report.html");
    ASSERT_EQ(SaveHtml(path, *list), 1);
    const std::string file = CTempDir::Read(path);
    EXPECT_EQ(file, DataFile("new_report.html"));
    // The offset line points at the first body row.
    const auto [nOffset, nRows] = CommentNumbers(file);
    EXPECT_EQ(nRows, 3u);
    EXPECT_EQ(file.compare(nOffset, 10, "<TR  ALIGN"), 0);
    EXPECT_EQ(file.compare(nOffset - 8, 8, "</FONT>\n"), 0);
    // The first column's share is 150 of 150 + 50 pixels, which gives 75%.
    EXPECT_NE(file.find("<TD WIDTH=\"75%\" BGCOLOR=\"#FFFFFF\">", nOffset), std::string::npos);
}

TEST(HtmlListReport, SavingAgainAddsRowsUnderTheOldHeader)
{
    CTempDir dir;
    const std::string path = dir.File("report.html");
    const auto list = MakeList({{"Name", 150}, {"E-mail Address", 50}},
                               {{"Ann", "ann@example.com"}, {"Bob", ""}, {"Cy", "cy@x"}});
    ASSERT_EQ(SaveHtml(path, *list), 1);
    const auto more = MakeList({{"Name", 100}, {"E-mail Address", 100}}, {{"Dee", "d@x"}});
    // The second list has other column widths. The file must still equal added_report.html byte
    // for byte.
    ASSERT_EQ(SaveHtml(path, *more), 1);
    EXPECT_EQ(CTempDir::Read(path), DataFile("added_report.html"));

    ASSERT_EQ(SaveHtml(path, *list), 1);
    const std::string file = CTempDir::Read(path);
    // Each row here holds one cell more than the list's columns, so two columns give three header
    // cells. The count reaches 3 + 1 + 3 = 7.
    EXPECT_EQ(Count(file, "<TH "), 3u);
    EXPECT_EQ(Count(file, "<TABLE "), 1u);
    EXPECT_EQ(Count(file, "</HTML>"), 1u);
    EXPECT_EQ(CommentNumbers(file).second, 7u);
    // The file still ends with exactly the 24 closing bytes, with nothing after them.
    EXPECT_EQ(file.substr(file.size() - 24), "</TABLE>\n</BODY>\n</HTML>");
}

TEST(HtmlListReport, EmptyListGivesOnlyTheHeaderRow)
{
    CTempDir dir;
    const std::string path = dir.File("empty.html");
    const auto list = MakeList({{"a", 10}, {"b", 10}}, {});
    ASSERT_EQ(SaveHtml(path, *list), 1);
    const std::string file = CTempDir::Read(path);
    // With no rows, the offset is 666 and the count is 0. Adding the 24 closing bytes to the
    // offset gives the file size, so the closing tags sit exactly where the first body row would.
    EXPECT_EQ(file.compare(0, 18, "<!0666>\n<!000000>\n"), 0) << file.substr(0, 18);
    EXPECT_EQ(Count(file, "<TH  BGCOLOR=\"#7799CC\">"), 3u);
    EXPECT_EQ(Count(file, "<TD"), 0u);
    EXPECT_EQ(CommentNumbers(file).first + 24, file.size());
}

TEST(HtmlListReport, RowColoursAcrossSaves)
{
    const std::string W = "FFFFFF";
    const std::string G = "E7E7E7";
    const std::string H = "7799CC";
    struct CCase
    {
        std::vector<int> saves; // rows written by each save, in order
        std::vector<std::string> colors;
    };
    // The colours continue from the stored count. Take {3, 1, 1}: the first save gives W G W.
    // Three stored rows is odd, so the added row is W. Four stored rows is even, so the last row
    // is G.
    const CCase cases[] = {
        {{5}, {H, W, G, W, G, W}},
        // Added rows start their count at 0; the colours are exchanged when
        // the stored count is odd.
        {{0, 2}, {H, G, W}},
        {{1, 2}, {H, W, W, G}},
        {{2, 2}, {H, W, G, G, W}},
        {{3, 1, 1}, {H, W, G, W, W, G}},
    };
    for (const CCase& c : cases) {
        CTempDir dir;
        const std::string path = dir.File("colours.html");
        for (const int nRows : c.saves) {
            // Each save writes nRows one-cell rows holding "x" into a single column 10 pixels
            // wide.
            std::vector<std::vector<std::string>> rows(static_cast<size_t>(nRows), {"x"});
            ASSERT_EQ(SaveHtml(path, *MakeList({{"c", 10}}, rows)), 1);
        }
        EXPECT_EQ(RowColors(CTempDir::Read(path)), c.colors) << c.saves.size();
    }
}

TEST(HtmlListReport, WidthsFromThePixelWidths)
{
    struct CCase
    {
        std::vector<int> widths;
        std::vector<std::string> attributes; // of the body cells, last one included
    };
    // Each share is the column's pixel width over the total, rounded down. Widths 1, 0, 2 give
    // 33%, 0% and 66%. A zero total gives no width at all, and the extra last cell never gets one.
    const CCase cases[] = {
        {{150, 50}, {"WIDTH=\"75%\"", "WIDTH=\"25%\"", ""}},
        {{10, 10, 10}, {"WIDTH=\"33%\"", "WIDTH=\"33%\"", "WIDTH=\"33%\"", ""}},
        {{1, 0, 2}, {"WIDTH=\"33%\"", "WIDTH=\"0%\"", "WIDTH=\"66%\"", ""}},
        {{0, 0}, {"", "", ""}},
        {{}, {""}},
    };
    for (const CCase& c : cases) {
        CTempDir dir;
        std::vector<CColumnDef> columns;
        for (const int nWidth : c.widths)
            columns.push_back({"c", nWidth});
        const auto list = MakeList(columns, {{"v"}});
        ASSERT_EQ(SaveHtml(dir.File("w.html"), *list), 1);
        const std::string file = CTempDir::Read(dir.File("w.html"));
        std::vector<std::string> attributes;
        size_t nPos = file.find("<TD");
        while (nPos != std::string::npos) {
            // Skipping "<TD " leaves the text up to " BGCOLOR". A cell without a width yields "",
            // because its tag reads "<TD  BGCOLOR".
            const size_t nStart = nPos + 4;
            attributes.push_back(file.substr(nStart, file.find(" BGCOLOR", nStart) - nStart));
            nPos = file.find("<TD", nPos + 1);
        }
        EXPECT_EQ(attributes, c.attributes) << c.widths.size();
        // The header row never carries widths.
        EXPECT_EQ(Count(file, "<TH W"), 0u);
    }
}

TEST(HtmlListReport, MarkupInTextsIsEscaped)
{
    CTempDir dir;
    const auto list = MakeList({{"a<b & \"c\"", 10}, {"it's 100% plain", 10}},
                               {{"<script>alert(\"x\")</script>", "Tom & Jerry > Spike"},
                                {"caf\xC3\xA9 'quoted' 50%", "\\n\t{}"}});
    ASSERT_EQ(SaveHtml(dir.File("e.html"), *list), 1);
    const std::string file = CTempDir::Read(dir.File("e.html"));
    // No raw tag survives: <, >, & and " are all written as entities.
    EXPECT_EQ(file.find("<script"), std::string::npos);
    EXPECT_NE(file.find(">&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</FONT>"),
              std::string::npos);
    EXPECT_NE(file.find(">Tom &amp; Jerry &gt; Spike</FONT>"), std::string::npos);
    EXPECT_NE(file.find(">a&lt;b &amp; &quot;c&quot;</FONT>"), std::string::npos);
    // Anything else is written as it stands.
    EXPECT_NE(file.find(">it's 100% plain</FONT>"), std::string::npos);
    EXPECT_NE(file.find(">caf\xC3\xA9 'quoted' 50%</FONT>"), std::string::npos);
    // The backslash and n stay as two characters, not a line break, and the tab stays a tab.
    EXPECT_NE(file.find(">\\n\t{}</FONT>"), std::string::npos);
}

TEST(HtmlListReport, HeaderTextsAreCutTo255Bytes)
{
    CTempDir dir;
    const auto list = MakeList({{std::string(300, 'h'), 10}}, {{"v"}});
    ASSERT_EQ(SaveHtml(dir.File("h.html"), *list), 1);
    const std::string file = CTempDir::Read(dir.File("h.html"));
    // The 300-byte caption is cut to exactly 255 bytes. The next check confirms that no run of 256
    // remains anywhere.
    EXPECT_NE(file.find(">" + std::string(255, 'h') + "</FONT>"), std::string::npos);
    EXPECT_EQ(file.find(std::string(256, 'h')), std::string::npos);
}

TEST(HtmlListReport, NoRowIsDroppedPastTheMemoryCap)
{
    CTempDir dir;
    const std::string path = dir.File("big.html");
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back({"row" + std::to_string(i), std::string(40, 'x')});
    const auto list = MakeList({{"n", 10}, {"x", 10}}, rows);
    ASSERT_EQ(SaveHtml(path, *list), 1);
    ASSERT_EQ(SaveHtml(path, *list), 1);
    const std::string file = CTempDir::Read(path);
    // Each row has two columns plus the extra cell, which explains the 6000 × 3 cells checked
    // below.
    ASSERT_GT(file.size(), 2 * CHtmlLog::kMaxRowBytes);
    EXPECT_EQ(CommentNumbers(file).second, 6000u);
    EXPECT_EQ(Count(file, "<TD "), 6000u * 3);
    // Every row, in order, twice.
    size_t nPos = CommentNumbers(file).first;
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (int i = 0; i < 3000; ++i) {
            const std::string cell = ">row" + std::to_string(i) + "</FONT>";
            nPos = file.find(cell, nPos);
            ASSERT_NE(nPos, std::string::npos) << nPass << " " << i;
        }
    }
}

TEST(HtmlListReport, FilesThatCannotBeWrittenSayWhy)
{
    CTempDir dir;
    const auto list = MakeList({{"a", 10}}, {{"x"}});
    struct CCase
    {
        std::string strPath;
        std::string strReason;
    };
    // A directory with the report's name cannot be opened as a file.
    std::filesystem::create_directory(dir.File("folder.html"));
    // The error must quote the path and carry the system's text for the failure.
    const CCase cases[] = {
        {dir.File("no/such/dir/r.html"), "No such file or directory"},
        {dir.File("folder.html"), "Is a directory"},
    };
    for (const CCase& c : cases) {
        CString strError;
        EXPECT_EQ(SaveHtml(c.strPath, *list, &strError), 0);
        EXPECT_NE(strError.find("\"" + c.strPath + "\""), CString::npos) << strError;
        EXPECT_NE(strError.find(c.strReason), CString::npos) << strError;
    }
}

TEST(HtmlListReport, OtherFilesAreLeftAlone)
{
    // The save must refuse each of these. They are plain text, a single comment line, a non-digit
    // in the offset, a three-digit offset, CRLF line ends, an offset past the file's end, and an
    // ordinary page.
    const std::string others[] = {
        "hello\n",
        "<!0100>\n",
        "<!0100>\nplain text\n",
        "<!01x0>\n<!000001>\n",
        "<!010>\n<!000001>\n",
        "<!0018>\r\n<!000000>\r\n",
        "<!9999>\n<!000000>\n<HTML>",
        "<html><body>a page</body></html>",
    };
    const auto list = MakeList({{"a", 10}}, {{"x"}});
    for (const std::string& bytes : others) {
        CTempDir dir;
        const std::string path = dir.Write("other.html", bytes);
        CString strError;
        EXPECT_EQ(SaveHtml(path, *list, &strError), 0) << bytes;
        EXPECT_NE(strError.find(path), CString::npos) << strError;
        EXPECT_NE(strError.find("left unchanged"), CString::npos) << strError;
        EXPECT_EQ(CTempDir::Read(path), bytes);
    }
}

TEST(HtmlListReport, AFileThatWouldLoseTextIsLeftAlone)
{
    CTempDir dir;
    const std::string path = dir.File("r.html");
    // The second row holds a line feed, so the count line counts two rows, not three lines.
    ASSERT_EQ(SaveHtml(path, *MakeList({{"a", 10}}, {{"x"}, {"two\nlines"}})), 1);
    const std::string report = CTempDir::Read(path);
    const size_t nOffset = CommentNumbers(report).first;
    const std::string end = "</TABLE>\n</BODY>\n</HTML>";
    // cut is the report with its closing tags removed.
    const std::string cut = report.substr(0, report.size() - end.size());
    struct CCase
    {
        std::string strBytes;
        std::string strReason;
    };
    // The first two lines take 8 + 10 bytes, so substr(0, 8) keeps the offset line and substr(18)
    // skips both lines. The tampered counts of 3 and 1 then disagree with the two rows in the
    // table.
    const CCase cases[] = {
        {report + "\n<P>A note of mine</P>\n", "does not end with \"</HTML>\""},
        {cut, "does not end with \"</HTML>\""},
        {report.substr(0, 8) + "<!000003>\n" + report.substr(18), "gives 3, but its table holds 2"},
        {report.substr(0, 8) + "<!000001>\n" + report.substr(18), "gives 1, but its table holds 2"},
        {report.substr(0, nOffset) + "<P>mine</P>\n" + report.substr(nOffset), "before its first"},
        {cut + "<P>mine</P>" + end, "after its last"},
        // Not reports at all, but their first two lines look like a report's.
        {"<!0018>\n<!000001>\nDear diary,\nno rows here.\n", "does not end with"},
        {"<!0018>\n<!000001>\nDear diary,\n" + end, "gives 1, but its table holds 0"},
        {"<!0018>\n<!000000>\nDear diary,\n" + end, "before its first"},
    };
    const auto list = MakeList({{"a", 10}}, {{"new"}});
    for (const CCase& c : cases) {
        dir.Write("r.html", c.strBytes);
        CString strError;
        EXPECT_EQ(SaveHtml(path, *list, &strError), 0) << c.strReason;
        EXPECT_NE(strError.find("\"" + path + "\""), CString::npos) << strError;
        EXPECT_NE(strError.find(c.strReason), CString::npos) << strError;
        EXPECT_NE(strError.find("left unchanged"), CString::npos) << strError;
        EXPECT_EQ(CTempDir::Read(path), c.strBytes) << c.strReason;
        // The folder must still hold only r.html, so a refused save leaves no other file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1)
            << c.strReason;
    }
    // The line end an editor adds after the closing text is no text to lose.
    dir.Write("r.html", report + "\r\n");
    // Saving onto the report followed by a CRLF gives the same file as saving onto the plain
    // report, so the trailing CRLF does not survive the save.
    ASSERT_EQ(SaveHtml(path, *list), 1);
    const std::string strAdded = CTempDir::Read(path);
    dir.Write("r.html", report);
    ASSERT_EQ(SaveHtml(path, *list), 1);
    EXPECT_EQ(strAdded, CTempDir::Read(path));
}
