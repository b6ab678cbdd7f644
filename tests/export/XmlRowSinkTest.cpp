// The XML written row by row against the document the XML document class
// builds for the same list, edit by edit, as the plain reference.
#include "export/XmlRowSink.h"

#include "support/ListBuilder.h"
#include "support/ListText.h"
#include "support/PinnedClock.h"
#include "export/XmlDataFile.h"
#include "framework/ListRows.h"
#include "framework/Sink.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The document of the list built by its editing operations: the image and
// each column's value set as attributes of one "Row" per row.
CString DocumentOf(const CListCtrl& list)
{
    // The reference is built only through the XML document class's own calls, so the row sink's
    // output is held to that class's bytes for the same list.
    CXmlDataFile file;
    file.InitDocument("dataroot");
    CXmlDocument& doc = file.GetDocument();
    doc.EnterElement();
    doc.AddElement("ListData");
    std::vector<CString> titles;
    for (int nCol = 0; nCol < list.GetColumnCount(); ++nCol)
        titles.push_back(list.GetColumnCaption(nCol, CListCtrl::kTextBuffer));
    // The attribute names are indexed by column below, so this mapping must give one name for each
    // caption, including empty and repeated captions.
    const std::vector<CString> names = XmlAttributeNames(titles);
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        doc.AddChildElement("Row");
        for (int nCol = 0; nCol < list.GetColumnCount(); ++nCol) {
            // The image attribute is set once per row, before the first column's value, so it
            // comes ahead of every column attribute; any negative image is written as "-1", so an
            // image of -5 also gives "-1".
            if (nCol == 0) {
                const int nImage = list.GetItemImage(nRow);
                doc.SetChildAttribute("image", nImage < 0 ? "-1" : std::to_string(nImage).c_str());
            }
            // The cell is read through the bounded getter with the list's text buffer size, then
            // passed through the attribute-value conversion before it is set.
            const CString strValue =
                XmlAttributeValue(list.GetItemTextBounded(nRow, nCol, CListCtrl::kTextBuffer));
            doc.SetChildAttribute(names[static_cast<size_t>(nCol)].c_str(), strValue.c_str());
        }
    }
    return file.TakeDocumentText();
}

// Names get 0 to 2 pieces and values 0 to 5, so empty names and repeated names occur. The pieces
// mix markup characters, an entity already escaped, tabs and newlines, a lone high byte,
// multi-byte characters and a NUL.
std::string RandomText(std::mt19937& rng, bool bName)
{
    static const char* const kPieces[] = {"a",  "image", " ", "<",     "&amp;", "\"",   "'",
                                          ">",  "x:y",   "1", "\t",    "\n",    "\x80", "é",
                                          "名", "__",    "-", "xmlns", ".",     "\0"};
    std::string strText;
    const int nPieces = static_cast<int>(rng() % (bName ? 3 : 6));
    for (int i = 0; i < nPieces; ++i) {
        const char* pszPiece = kPieces[rng() % std::size(kPieces)];
        // As a C string the NUL piece would be empty, so it is added as a one-byte string.
        strText += *pszPiece == '\0' ? std::string(1, '\0') : std::string(pszPiece);
    }
    // About one text in twenty gets 300 extra bytes, so long cells are also covered.
    if (rng() % 20 == 0)
        strText += std::string(300, 'v');
    return strText;
}

} // namespace

TEST(XmlRowSink, WritesTheBytesOfTheDocumentForRandomLists)
{
    const CPinnedClock clock;
    // The fixed seed makes each case number name the same list on every run.
    std::mt19937 rng(5);
    for (int nCase = 0; nCase < 400; ++nCase) {
        // The lists have 0 to 4 columns and 0 to 3 rows.
        const int nColumns = static_cast<int>(rng() % 5);
        std::vector<CColumnDef> columns;
        for (int j = 0; j < nColumns; ++j)
            columns.push_back(CColumnDef{RandomText(rng, true)});
        std::vector<std::vector<std::string>> rows(rng() % 4);
        for (auto& row : rows) {
            // A list with no columns still gets one cell in each row.
            for (int j = 0; j < std::max(nColumns, 1); ++j)
                row.push_back(RandomText(rng, false));
        }
        const auto list = MakeList(columns, rows);
        ASSERT_EQ(XmlText(*list), DocumentOf(*list)) << "case " << nCase;
    }
}

TEST(XmlRowSink, RowsFormattedApartAreTheRowsAddedOneByOne)
{
    const CPinnedClock clock;
    // A repeated caption and a caption with markup characters go through the name mapping along
    // the formatter path too.
    const auto list = MakeList({{"a"}, {"b <&>"}, {"a"}}, {{"1", "x", "2"}, {"3", "", "4"}});
    CStringSink formatted;
    CXmlRowSink sink(formatted);
    ASSERT_TRUE(sink.BeginRows(ColumnsOf(*list)));
    CString strRows;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        // Each row is formatted on its own with image -1 and appended to one string, which is then
        // handed over in a single call between BeginRows and EndRows.
        std::string_view cells[3];
        list->GetItemTexts(i, cells, 3);
        sink.GetFormatter()->FormatRow(strRows, cells, -1);
    }
    ASSERT_TRUE(sink.AddFormattedRows(strRows));
    ASSERT_TRUE(sink.EndRows());
    EXPECT_EQ(formatted.GetText(), DocumentOf(*list));
}
