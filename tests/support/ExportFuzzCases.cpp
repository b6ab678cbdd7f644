#include "ExportFuzzCases.h"

#include "export/HtmlListReport.h"
#include "export/HtmlReportLayout.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace exportfuzz {

namespace {

namespace fs = std::filesystem;
using htmlreport::kEndOfFile;
using htmlreport::kRowStart;

// A folder of this process's own, removed when the process ends.
class CScratchFolder
{
public:
    CScratchFolder()
        : m_path(fs::temp_directory_path() / ("korvane-fuzz-html-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path);
    }
    ~CScratchFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A report that rows can be added to, as whole-text searches read it.
struct CReference
{
    size_t nHead = 0; // the two comment lines
    std::uint64_t nOffset = 0;
    std::uint64_t nCount = 0;
    size_t nBodyEnd = 0;
};

size_t CountRows(std::string_view rows)
{
    if (rows.empty())
        return 0;
    const std::string lineStart = "\n" + std::string(kRowStart);
    size_t nRows = 1;
    for (size_t nPos = rows.find(lineStart); nPos != std::string_view::npos;
         nPos = rows.find(lineStart, nPos + 1))
        ++nRows;
    return nRows;
}

std::optional<CReference> ReadReference(const std::string& bytes)
{
    static const std::regex head("<!([0-9]{4,19})>\n<!([0-9]{6,19})>\n");
    std::smatch match;
    if (!std::regex_search(bytes, match, head, std::regex_constants::match_continuous))
        return std::nullopt;
    CReference ref;
    ref.nHead = static_cast<size_t>(match.length(0));
    ref.nOffset = std::stoull(match.str(1));
    ref.nCount = std::stoull(match.str(2));
    // White space after the closing text is let go, within the last 4 kB.
    const size_t nLast = bytes.find_last_not_of(" \t\r\n");
    const size_t nEnd = nLast == std::string::npos ? 0 : nLast + 1;
    if (ref.nOffset < ref.nHead || ref.nOffset > bytes.size() ||
        nEnd < ref.nOffset + kEndOfFile.size() || bytes.size() - nEnd + kEndOfFile.size() > 4096 ||
        bytes.compare(nEnd - kEndOfFile.size(), kEndOfFile.size(), kEndOfFile) != 0)
        return std::nullopt;
    ref.nBodyEnd = nEnd - kEndOfFile.size();
    const std::string_view rows =
        std::string_view(bytes).substr(ref.nOffset, ref.nBodyEnd - ref.nOffset);
    if (!rows.empty() && (rows.substr(0, kRowStart.size()) != kRowStart || rows.back() != '\n'))
        return std::nullopt;
    if (CountRows(rows) != ref.nCount)
        return std::nullopt;
    return ref;
}

// What is wrong with the file after two rows were added to the report old.
std::string CheckAdded(const std::string& old, const CReference& ref, const std::string& now)
{
    const std::optional<CReference> added = ReadReference(now);
    if (!added || added->nCount != ref.nCount + 2)
        return "the file is not the report with two rows more";
    const size_t nKept = ref.nBodyEnd - ref.nHead;
    if (now.compare(added->nHead, nKept, old, ref.nHead, nKept) != 0)
        return "old bytes are lost or moved";
    if (added->nOffset - added->nHead != ref.nOffset - ref.nHead)
        return "the offset line does not point at the old rows";
    const std::string_view rows =
        std::string_view(now).substr(added->nHead + nKept, added->nBodyEnd - added->nHead - nKept);
    if (CountRows(rows) != 2 || rows.substr(0, kRowStart.size()) != kRowStart)
        return "the rows below the old ones are not the two added rows";
    return {};
}

// Adds two rows under columns to the report at path; false, with strError
// set, when the sink refuses or fails.
bool AddTwoRows(const fs::path& path, const std::vector<CTableColumn>& columns, CString& strError)
{
    // A cell may hold line feeds and what looks like a row start.
    static constexpr std::string_view kCells[2][2] = {{"x", "two\nlines"}, {"\n<TR  ALIGN", "&\n"}};
    std::vector<std::string_view> rows[2];
    for (size_t j = 0; j < columns.size(); ++j) {
        rows[0].push_back(kCells[0][j % 2]);
        rows[1].push_back(kCells[1][j % 2]);
    }
    CHtmlRowSink sink(path.string(), "Korvane Report");
    const bool bAdded = sink.BeginRows(columns) && sink.AddRow(rows[0].data(), 0) &&
        sink.AddRow(rows[1].data(), 0) && sink.EndRows();
    strError = sink.GetError();
    return bAdded;
}

// The columns of the captions of the report at path, as its header row
// gives them (its last, empty cell left out).
std::vector<CTableColumn> ColumnsOfReport(const fs::path& path)
{
    std::vector<CString> captions;
    try {
        CFile file;
        CHtmlReportLayout layout;
        CString strReason;
        if (file.Open(path.string(), CFile::modeRead, &strReason) &&
            layout.Read(file, strReason) == EHtmlReport::Report)
            layout.ReadCaptions(file, captions);
    } catch (const CUserException&) {
        captions.clear();
    }
    if (!captions.empty() && captions.back().empty())
        captions.pop_back();
    std::vector<CTableColumn> columns;
    for (const CString& strCaption : captions)
        columns.push_back({strCaption, 10});
    return columns;
}

} // namespace

std::string RunHtmlAppendCase(const uint8_t* pData, size_t nSize)
{
    static const CScratchFolder folder;
    const fs::path path = folder.Path() / "r.html";
    const std::string old(reinterpret_cast<const char*>(pData), nSize);
    std::error_code ec;
    fs::remove(path, ec);
    if (!old.empty())
        std::ofstream(path, std::ios::binary)
            .write(old.data(), static_cast<std::streamsize>(nSize));

    CString strError;
    bool bAdded = AddTwoRows(path, {{"a", 30}, {"b<&>", 10}}, strError);
    // A report with other captions is refused and left as it was; rows under
    // its own captions are added.
    const auto refusedForColumns = [&] {
        return !bAdded && strError.find("has other columns") != CString::npos;
    };
    if (refusedForColumns()) {
        if (ReadFile(path) != old)
            return "a report with other columns was changed";
        bAdded = AddTwoRows(path, ColumnsOfReport(path), strError);
    }
    const bool bExists = fs::exists(path);
    const auto nFiles = std::distance(fs::directory_iterator(folder.Path()), {});
    if (nFiles != (bExists ? 1 : 0))
        return "files are left beside the report";
    const std::string now = ReadFile(path);
    CString strReason;
    if (bAdded && CHtmlLog::CheckReport(path.string(), strReason) != EHtmlReport::Report)
        return "the written report cannot be added to: " + strReason;
    if (old.empty()) {
        const std::optional<CReference> made = ReadReference(now);
        return bAdded && made && made->nCount == 2 ? std::string() : "no new report: " + strError;
    }
    const std::optional<CReference> ref = ReadReference(old);
    if (!ref)
        return bAdded    ? "rows were added to a file that is no report"
            : now != old ? "a file that is no report was changed"
                         : std::string();
    // Captions longer than the writer writes cannot be matched.
    if (!bAdded && !(refusedForColumns() && now == old))
        return "no rows were added to a report: " + strError;
    if (!bAdded)
        return {};
    return CheckAdded(old, *ref, now);
}

} // namespace exportfuzz
