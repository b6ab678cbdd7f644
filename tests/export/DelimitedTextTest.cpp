/*
 * Checks the delimited-text writers for a CListCtrl: TabText and CsvText of whole lists,
 * WriteDelimited into a CStringSink, CDelimitedFormat building header lines and rows from plain
 * cells, HeaderLine, and the clipboard copy made by CListExporter. Several tests compare two
 * routes to the same text. Rows built by CDelimitedFormat from plain strings must equal what
 * WriteDelimited writes for the list. Cells declared free of line feeds must give the same text as
 * cells that are checked. The formula guard is checked at the start of CSV fields and at every tab
 * or line-break piece of tab text, and header captions are flattened onto one line.
 */
#include "export/ListExporter.h"

#include "support/FakePlatform.h"
#include "support/ListText.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/Sink.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The first cell is read for the item text, so callers always pass at least one cell. It is then
// set again as column 0 along with the others, in order.
void AddRow(CListCtrl& list, std::initializer_list<const char*> cells)
{
    const int nRow = list.InsertItem(list.GetItemCount(), *cells.begin());
    int j = 0;
    for (const char* cell : cells)
        list.SetItemText(nRow, j++, cell);
}

} // namespace

TEST(DelimitedText, TabAndCsvOfOneRow)
{
    CListCtrl list;
    for (int j = 0; j < 3; ++j)
        list.InsertColumn(j, "c" + std::to_string(j));
    AddRow(list, {"x", "y", "z"});
    // Neither helper writes a header line. Each row ends with a bare line feed.
    EXPECT_EQ(TabText(list), "x\ty\tz\n");
    EXPECT_EQ(CsvText(list), "x,y,z\n");
}

TEST(DelimitedText, EmptyListsAndListsWithoutColumns)
{
    CListCtrl list;
    EXPECT_EQ(TabText(list), "");
    list.InsertColumn(0, "a");
    list.InsertItem(0, "1");
    list.InsertItem(1, "2");
    list.DeleteColumn(0);
    EXPECT_EQ(TabText(list), "\n\n");
    EXPECT_EQ(CsvText(list), "\n\n");
}

TEST(DelimitedText, CsvQuotesOnlyWhatNeedsIt)
{
    CListCtrl list;
    list.InsertColumn(0, "a");
    list.InsertColumn(1, "b");
    // A cell and its CSV field.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"", ""},
        {"tab\tok", "tab\tok"},
    };
    // The trailing "end" cell shows that quoting stays inside the first field. Commas, quotes,
    // line feeds and carriage returns cause quoting, and inner quotes are doubled, so say "hi"
    // becomes "say ""hi""". Tabs and empty cells stay bare.
    for (const auto& [pszCell, pszCsv] : cases) {
        list.DeleteAllItems();
        AddRow(list, {pszCell, "end"});
        EXPECT_EQ(CsvText(list), std::string(pszCsv) + ",end\n") << pszCell;
    }
    // Tab text takes cells as they are, line feeds and all.
    list.DeleteAllItems();
    AddRow(list, {"two\nlines", "x"});
    // Tab text does no quoting, so the line feed splits this row across two lines.
    EXPECT_EQ(TabText(list), "two\nlines\tx\n");
}

TEST(DelimitedText, RowsFormedWithoutAListAreTheListsRows)
{
    // Cells with every byte that quoting or text mode changes, in both
    // separators and both modes, with and without the header line.
    CListCtrl list;
    // The comma in this caption makes the CSV header need quotes.
    list.InsertColumn(0, "name, first");
    list.InsertColumn(1, "b");
    list.InsertColumn(2, "c");
    const std::vector<std::vector<std::string>> rows = {
        {"plain", "a,b", "say \"hi\""}, {"two\nlines", "", "cr\rhere"}, {"", "tab\tok", "\n"}};
    for (const auto& row : rows)
        AddRow(list, {row[0].c_str(), row[1].c_str(), row[2].c_str()});
    for (const char chSeparator : {'\t', ','}) {
        for (const bool bTextMode : {false, true}) {
            for (const bool bHeader : {false, true}) {
                CStringSink sink;
                // The arguments are the separator, then the header flag, then text mode. That
                // order differs from the CDelimitedFormat constructor, which takes the separator
                // and then text mode.
                ASSERT_TRUE(WriteDelimited(list, chSeparator, bHeader, bTextMode, sink));
                const CDelimitedFormat format(chSeparator, bTextMode);
                CString strText;
                if (bHeader)
                    format.AppendHeader(strText, ColumnsOf(list));
                for (const auto& row : rows) {
                    const std::string_view cells[] = {row[0], row[1], row[2]};
                    format.AppendRow(strText, cells, 3);
                }
                // All eight combinations of separator, mode and header must match the sink byte
                // for byte.
                EXPECT_EQ(strText, sink.GetText()) << chSeparator << bTextMode << bHeader;
                // Cells known to hold no line feed come out the same.
                if (bTextMode && !bHeader) {
                    // ECellLineFeeds::Never declares that the cells hold no line feed. These three
                    // cells hold none, so the result must equal that of the Possible default.
                    const CDelimitedFormat lineCells(chSeparator, true,
                                                     CDelimitedFormat::ECellLineFeeds::Never);
                    CString strWithout;
                    CString strChecked;
                    const std::string_view cells[] = {"a,b", "", "say \"hi\""};
                    lineCells.AppendRow(strWithout, cells, 3);
                    format.AppendRow(strChecked, cells, 3);
                    EXPECT_EQ(strWithout, strChecked);
                }
            }
        }
    }
}

TEST(DelimitedText, HeaderLineUsesTheSameQuoting)
{
    CListCtrl list;
    list.InsertColumn(0, "Last Used");
    list.InsertColumn(1, "a,b");
    EXPECT_EQ(HeaderLine(list, '\t'), "Last Used\ta,b\n");
    // Only the CSV form quotes the caption holding a comma.
    EXPECT_EQ(HeaderLine(list, ','), "Last Used,\"a,b\"\n");
}

TEST(DelimitedText, CopyAllPutsTheTabTextOnTheClipboard)
{
    CFakePlatform fake;
    CListCtrl list;
    list.InsertColumn(0, "Fields After Parsing");
    const CListExporter exporter;
    fake.clipboard.m_strText = "previous";
    // With a column but no rows, the copy still succeeds and replaces "previous" with an empty
    // string.
    EXPECT_TRUE(exporter.CopyAllToClipboard(list));
    EXPECT_EQ(fake.clipboard.m_strText, "");
    list.InsertItem(0, "caf\xC3\xA9");
    EXPECT_TRUE(exporter.CopyAllToClipboard(list));
    // The UTF-8 bytes of the cell reach the clipboard unchanged, followed by one line feed.
    EXPECT_EQ(fake.clipboard.m_strText, "caf\xC3\xA9\n");
}

TEST(DelimitedText, FormulasAreWrittenAsTextWhenAsked)
{
    // A cell, its CSV field and its tab field with formulas as text; as
    // they are, both are the cell (quoted for CSV where it must be).
    struct CCase
    {
        const char* pszCell;
        const char* pszCsv;
        const char* pszTab;
    };
    // A leading =, @, +, - or tab, or a carriage return, gets an apostrophe unless the cell is a
    // lone sign or a plain signed number. So "-1e5" stays as it is, while "-1e" and "-1.2.3" are
    // guarded. In CSV the guard is added before quoting, so "@SUM(1,2)" becomes "'@SUM(1,2)" and
    // is then quoted for its comma.
    const CCase kCases[] = {
        {"=1+1", "'=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "'=HYPERLINK(\"http://x\",\"y\")"},
        {"@SUM(1,2)", "\"'@SUM(1,2)\"", "'@SUM(1,2)"},
        {"+1+1", "'+1+1", "'+1+1"},
        {"-2+3", "'-2+3", "'-2+3"},
        {"-", "-", "-"},
        {"+", "+", "+"},
        {"-x", "'-x", "'-x"},
        {"-1e", "'-1e", "'-1e"},
        {"-.", "'-.", "'-."},
        {"-1.2.3", "'-1.2.3", "'-1.2.3"},
        {"\tx", "'\tx", "'\tx"},
        {"\rx", "\"'\rx\"", "'\rx"},
        // Plain numbers stay numbers.
        {"-5", "-5", "-5"},
        {"+3.2", "+3.2", "+3.2"},
        {"-1e5", "-1e5", "-1e5"},
        {"+2E-3", "+2E-3", "+2E-3"},
        {"-.5", "-.5", "-.5"},
        {"5.", "5.", "5."},
        // Only the start counts in CSV, which quotes the rest; tab text
        // has every piece between tabs and line breaks read as a cell.
        {"a=1", "a=1", "a=1"},
        {"a\t=1", "a\t=1", "a\t'=1"},
        {"a\n@x\r-1\t-", "\"a\n@x\r-1\t-\"", "a\n'@x\r-1\t-"},
        {"\t\t=1", "'\t\t=1", "'\t\t'=1"},
        {"", "", ""},
    };
    const CDelimitedFormat csv(',', false, CDelimitedFormat::ECellLineFeeds::Possible,
                               CDelimitedFormat::EFormulas::AsText);
    const CDelimitedFormat tab('\t', false, CDelimitedFormat::ECellLineFeeds::Possible,
                               CDelimitedFormat::EFormulas::AsText);
    for (const CCase& c : kCases) {
        // The second cell, "=end", shows the guard applies to every field, not only the first; it
        // comes out as '=end.
        const std::string_view cells[] = {c.pszCell, "=end"};
        CString strCsv;
        CString strTab;
        csv.AppendRow(strCsv, cells, 2);
        tab.AppendRow(strTab, cells, 2);
        EXPECT_EQ(strCsv, std::string(c.pszCsv) + ",'=end\n") << c.pszCell;
        EXPECT_EQ(strTab, std::string(c.pszTab) + "\t'=end\n") << c.pszCell;
        CString strRaw;
        // The two-argument constructor leaves formulas as they are, so the raw row is just the
        // cells joined by a tab.
        CDelimitedFormat('\t', false).AppendRow(strRaw, cells, 2);
        EXPECT_EQ(strRaw, std::string(c.pszCell) + "\t=end\n");
    }
}

TEST(DelimitedText, HeaderCaptionsStayOnOneLine)
{
    CListCtrl list;
    list.InsertColumn(0, "two\r\nlines");
    list.InsertColumn(1, "=cap,\n");
    list.InsertItem(0, "a\nb");
    const std::vector<CTableColumn> columns = ColumnsOf(list);
    // Each CR and LF in a caption becomes a space, so "two\r\nlines" gives "two  lines" with two
    // spaces. Text mode ends the line with CRLF. The apostrophe goes in before the quotes are
    // added.
    const std::pair<CDelimitedFormat::EFormulas, const char*> cases[] = {
        {CDelimitedFormat::EFormulas::AsTheyAre, "two  lines,\"=cap, \"\r\n"},
        {CDelimitedFormat::EFormulas::AsText, "two  lines,\"'=cap, \"\r\n"},
    };
    for (const auto& [eFormulas, pszHeader] : cases) {
        const CDelimitedFormat format(',', true, CDelimitedFormat::ECellLineFeeds::Possible,
                                      eFormulas);
        CString strHeader;
        format.AppendHeader(strHeader, columns);
        EXPECT_EQ(strHeader, pszHeader);
        // The cells keep their line breaks.
        CStringSink sink;
        // The true flag makes the sink write the header before the rows. In text mode the cell's
        // "a\nb" becomes "a\r\nb" inside quotes, and the empty second cell leaves a trailing
        // comma.
        CDelimitedSink rows(sink, format, true);
        ASSERT_TRUE(SendListRows(list, rows));
        EXPECT_EQ(sink.GetText(), std::string(pszHeader) + "\"a\r\nb\",\r\n");
    }
    // Tab text alike.
    EXPECT_EQ(HeaderLine(list, '\t'), "two  lines\t=cap, \n");
}
