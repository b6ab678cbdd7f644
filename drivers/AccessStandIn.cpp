/*
 * Writes an Access database file that holds one table whose columns are all Text. Rows are packed
 * into a data page as they arrive, and each full page is spilled to a scratch page file. The file
 * is built in a fixed order: header page 0, the maps page 1, the catalog's definition and its data
 * page 3, and the table definition from page 4. After these come the data pages, the table's
 * usage-map pages and the global map pages. BeginTable must come before AddRow, and Finish writes
 * the file; CreateEmptyFile writes one with no table, and every refusal is thrown as
 * CDatabaseException through Refuse.
 */
#include "AccessStandIn.h"

#include "JetCatalog.h"
#include "JetHeaderPage.h"
#include "JetText.h"
#include "JetUsageMap.h"
#include "framework/Database.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// Passed to the CStandInDriver base constructor.
constexpr char kDriverName[] = "Microsoft Access Driver (*.mdb)";

// The pages before the user table's definition.
constexpr uint32_t kHeaderPage = 0;
constexpr uint32_t kMapsPage = 1;
constexpr uint32_t kCatalogDataPage = 3;
constexpr uint32_t kTableDefPage = 4;
// The rows of the maps page after the global map (row 0).
constexpr uint32_t kRowCatalogUsed = 1;
constexpr uint32_t kRowCatalogFree = 2;
constexpr uint32_t kRowTableUsed = 3;
constexpr uint32_t kRowTableFree = 4;

// Picks the largest unit that divides the size exactly: 1073741824 gives "1 GB", 1572864 gives
// "1536 KB", and a size that is not a multiple of 1024 is truncated to whole KB.
CString SizeText(uint64_t nBytes)
{
    constexpr uint64_t kKilo = 1024;
    if (nBytes % (kKilo * kKilo * kKilo) == 0)
        return std::to_string(nBytes / (kKilo * kKilo * kKilo)) + " GB";
    if (nBytes % (kKilo * kKilo) == 0)
        return std::to_string(nBytes / (kKilo * kKilo)) + " MB";
    return std::to_string(nBytes / kKilo) + " KB";
}

// Lower-cases each byte so that CheckColumns treats "Name" and "NAME" as the same column.
CString Folded(const CString& str)
{
    CString strFolded = str;
    std::transform(strFolded.begin(), strFolded.end(), strFolded.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return strFolded;
}

} // namespace

std::unique_ptr<CStandInDriver> MakeAccessStandIn() { return std::make_unique<CAccessStandIn>(); }

CAccessStandIn::CAccessStandIn(uint32_t nMaxPages)
    : CStandInDriver(kDriverName), m_nMaxPages(nMaxPages), m_page(kTableDefPage)
{}

void CAccessStandIn::Refuse(const CString& strReason) const
{
    throw CDatabaseException("[" + GetName() + "] " + strReason, "HY000");
}

// Records the creation time that the header and catalog will carry, then writes a file with no
// table; a refused write becomes false instead of an exception.
bool CAccessStandIn::CreateEmptyFile(const CString& strPath)
{
    m_tCreated = std::time(nullptr);
    try {
        WriteDatabase(strPath, false);
    } catch (const CDatabaseException&) {
        return false;
    }
    return true;
}

// The table must have a name, at most jet::kMaxColumns columns, and non-empty column names that
// stay distinct once folded to lower case.
void CAccessStandIn::CheckColumns(const CString& strTable,
                                  const std::vector<CString>& columns) const
{
    if (strTable.empty())
        Refuse("The table has no name.");
    if (columns.size() > jet::kMaxColumns)
        Refuse("The table [" + strTable + "] cannot have " + std::to_string(columns.size()) +
               " columns: an Access table has at most " + std::to_string(jet::kMaxColumns) + ".");
    std::set<CString> names;
    for (const CString& strName : columns) {
        if (strName.empty())
            Refuse("A column of the table [" + strTable + "] has no name.");
        if (!names.insert(Folded(strName)).second)
            Refuse("The column [" + strName + "] appears more than once in the table [" + strTable +
                   "].");
    }
}

// Resets all per-table state, but keeps a creation time already set by CreateEmptyFile. It refuses
// the table at once when its definition alone, with no data pages, would exceed m_nMaxPages.
void CAccessStandIn::BeginTable(const CString& strTable, const std::vector<CString>& columns)
{
    CheckColumns(strTable, columns);
    std::vector<CJetColumn> defs;
    for (const CString& strName : columns)
        defs.push_back({strName, jet::kTypeText, jet::kTextBytes, false});
    m_strTable = strTable;
    m_table = CJetTableDef(false, std::move(defs));
    m_page.Clear();
    m_pScratch.reset();
    m_nDataPages = 0;
    m_nRows = 0;
    if (m_tCreated == 0)
        m_tCreated = std::time(nullptr);
    if (MakeLayout(0).nTotal > m_nMaxPages)
        Refuse("The definition of the table [" + strTable + "] does not fit in an Access file.");
}

// Value lengths are counted in UTF-16 units, so a character outside the Basic Multilingual Plane
// counts twice; the 1-based row number in messages is m_nRows + 1.
CString CAccessStandIn::MakeTableRow(const std::vector<CString>& values) const
{
    const CString strRow = std::to_string(m_nRows + 1);
    std::vector<CString> stored;
    stored.reserve(values.size());
    for (size_t j = 0; j < values.size(); ++j) {
        const std::u16string units = jet::Utf16FromUtf8(values[j]);
        if (units.size() > jet::kTextChars)
            Refuse("Row " + strRow + ": the value of [" + m_table.GetColumns()[j].strName +
                   "] is longer than the " + std::to_string(jet::kTextChars) +
                   " characters of a Text column.");
        stored.push_back(jet::StoredText(units));
    }
    CString row = jet::MakeRow(m_table, stored);
    if (row.size() > jet::kMaxRowSize)
        Refuse("Row " + strRow + " takes " + std::to_string(row.size()) +
               " bytes; a row of an Access table takes at most " +
               std::to_string(jet::kMaxRowSize) + ".");
    return row;
}

// An empty m_page means no data page has been started for it yet, while m_nDataPages counts the
// pages already flushed. A row that does not fit a non-empty page flushes it, and the row then
// opens a new page. Before opening a page, the layout is checked with one more data page: for
// example, after 4 flushes, the check uses 5 data pages.
void CAccessStandIn::AddRow(const std::vector<CString>& values)
{
    const CString row = MakeTableRow(values);
    if (m_page.GetRowCount() > 0 && !m_page.Add(row))
        FlushPage();
    if (m_page.GetRowCount() == 0) {
        const CLayout layout = MakeLayout(m_nDataPages + 1);
        if (layout.nTotal > m_nMaxPages)
            Refuse("Row " + std::to_string(m_nRows + 1) +
                   " does not fit: the database would grow past " +
                   SizeText(uint64_t{m_nMaxPages} * jet::kPageSize) +
                   ", the most an Access file can hold.");
        m_page.Add(row);
    }
    ++m_nRows;
}

// The scratch file is created on the first flush only; pages are numbered in it from 0 in the
// order they were filled.
void CAccessStandIn::FlushPage()
{
    if (m_pScratch == nullptr) {
        m_pScratch = std::make_unique<CJetPageFile>(GetName());
        m_pScratch->CreateScratch();
    }
    m_pScratch->WritePage(m_nDataPages++, m_page.GetPage());
    m_page.Clear();
}

// Data pages follow the table definition pages, and the table's map pages follow the data. The
// global map must also cover its own pages, so its page count is recomputed over the growing total
// until it stops changing.
CAccessStandIn::CLayout CAccessStandIn::MakeLayout(uint32_t nDataPages) const
{
    CLayout layout;
    layout.nFirstData = kTableDefPage + m_table.GetPageCount();
    layout.nDataPages = nDataPages;
    layout.nTableMapPages = CJetUsageMap(layout.nFirstData, nDataPages).GetMapPageCount();
    const uint32_t nBase = layout.nFirstData + nDataPages + layout.nTableMapPages;
    // The database's map covers its own map pages too.
    for (;;) {
        const uint32_t nNeeded = CJetUsageMap(0, nBase + layout.nGlobalMapPages).GetMapPageCount();
        if (nNeeded == layout.nGlobalMapPages)
            break;
        layout.nGlobalMapPages = nNeeded;
    }
    layout.nTotal = nBase + layout.nGlobalMapPages;
    return layout;
}

// The partly filled page is flushed first so that every row is in the scratch file before its
// pages are copied into the database.
void CAccessStandIn::Finish(const CString& strPath)
{
    if (m_page.GetRowCount() > 0)
        FlushPage();
    WriteDatabase(strPath, true);
    m_pScratch.reset();
}

// Without a table, the layout is just the front pages up to page 4, with no data or map pages. If
// writing fails, the file is discarded and the exception passes on.
void CAccessStandIn::WriteDatabase(const CString& strPath, bool bWithTable)
{
    CLayout layout = MakeLayout(m_nDataPages);
    if (!bWithTable)
        layout = {kTableDefPage, 0, 0, 0, kTableDefPage};
    CJetPageFile file(GetName());
    file.Create(strPath);
    try {
        WriteFrontPages(file, layout, bWithTable);
        if (bWithTable && layout.nDataPages > 0)
            file.CopyPages(*m_pScratch, 0, layout.nDataPages, layout.nFirstData);
        // Map pages are written in the order MakeLayout counted them: the table's maps right after
        // the data, then the global maps.
        uint32_t nPage = layout.nFirstData + layout.nDataPages;
        const CJetUsageMap tableMap(layout.nFirstData, layout.nDataPages);
        for (uint32_t i = 0; bWithTable && i < layout.nTableMapPages; ++i)
            file.WritePage(nPage++, tableMap.MakeMapPage(i));
        const CJetUsageMap globalMap(0, layout.nTotal);
        for (uint32_t i = 0; i < layout.nGlobalMapPages; ++i)
            file.WritePage(nPage++, globalMap.MakeMapPage(i));
        file.Close();
    } catch (const CDatabaseException&) {
        file.Discard();
        throw;
    }
}

// The maps page rows must be added in the order of the kRow constants, because the table
// definitions point at them by row number.
void CAccessStandIn::WriteFrontPages(CJetPageFile& file, const CLayout& layout,
                                     bool bWithTable) const
{
    const uint32_t nTotal = layout.nTotal;
    const uint32_t nTableMaps = layout.nFirstData + layout.nDataPages;
    CJetDataPage maps(0);
    // The global map row is given the page where the global map pages start, which comes after the
    // data and the table's map pages.
    maps.Add(CJetUsageMap(0, nTotal).MakeRow(nTableMaps + layout.nTableMapPages));
    maps.Add(CJetUsageMap(kCatalogDataPage, 1).MakeRow(0));
    maps.Add(CJetUsageMap(kCatalogDataPage, 0).MakeRow(0));
    CJetCatalog catalog(jet::ToJetDate(m_tCreated));
    if (bWithTable) {
        maps.Add(CJetUsageMap(layout.nFirstData, layout.nDataPages).MakeRow(nTableMaps));
        maps.Add(CJetUsageMap(layout.nFirstData, 0).MakeRow(0));
        catalog.AddTable(m_strTable, kTableDefPage);
    }
    file.WritePage(kHeaderPage, jet::MakeHeaderPage(m_tCreated));
    file.WritePage(kMapsPage, maps.GetPage());
    // The catalog definition points at maps rows 1 and 2 as its used and free maps, and only its
    // first page is written.
    const std::vector<CJetPage> catalogDef = CJetCatalog::GetTableDef().MakePages(
        jet::kCatalogTableDefPage, catalog.GetRowCount(),
        jet::RowPointer(kMapsPage, kRowCatalogUsed), jet::RowPointer(kMapsPage, kRowCatalogFree));
    file.WritePage(jet::kCatalogTableDefPage, catalogDef.at(0));
    file.WritePage(kCatalogDataPage, catalog.MakePage().GetPage());
    if (!bWithTable)
        return;
    // The table definition may span several pages starting at page 4, which is why MakeLayout puts
    // the first data page after m_table.GetPageCount() pages.
    const std::vector<CJetPage> tableDef =
        m_table.MakePages(kTableDefPage, m_nRows, jet::RowPointer(kMapsPage, kRowTableUsed),
                          jet::RowPointer(kMapsPage, kRowTableFree));
    for (size_t i = 0; i < tableDef.size(); ++i)
        file.WritePage(kTableDefPage + static_cast<uint32_t>(i), tableDef[i]);
}
