#pragma once
// What the streamed parse tests share: a run into a dump, the list and the
// report the window gives for the same file, and random files.

#include "support/DumpSink.h"
#include "support/ListDump.h"
#include "support/RandomCaseRun.h"
#include "support/RandomParseCase.h"
#include "support/TempDir.h"
#include "engine/LineArray.h"
#include "engine/ParseCommand.h"
#include "engine/ParseReport.h"
#include "engine/ParseResult.h"
#include "engine/StreamedParse.h"
#include "engine/TemplateMatcher.h"
#include "framework/ListCtrl.h"
#include "framework/StringUtil.h"
#include "framework/TestHook.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

struct CStreamed
{
    bool bDone = false;
    std::string strRows; // as DumpRows shows a list
    CString strError;
    std::string strReport; // as DumpReport shows it
};

// Every figure of a report, for comparisons.
inline std::string DumpReport(const CParseReport& report)
{
    std::string strDump = std::to_string(report.nLines) + " lines, " +
        std::to_string(report.nBlankLines) + " blank, " + std::to_string(report.nRecords) +
        " records, " + std::to_string(report.nValues) + " values, end " +
        std::to_string(static_cast<int>(report.eEnd)) + " at " + std::to_string(report.nStopLine) +
        " \"" + report.strStopText + "\" template " + std::to_string(report.nTemplateLine) + " \"" +
        report.strTemplateText + "\";";
    for (const CFieldReport& field : report.fields)
        strDump += " " + field.strCaption + "=" + std::to_string(field.nValues) + "/" +
            std::to_string(field.nFirstMissLine);
    return strDump;
}

inline CStreamed RunStreamed(const CStreamedParse& parse, const std::string& strPath,
                             bool bFormatter = true)
{
    CStreamed result;
    CDumpSink sink(result.strRows, bFormatter);
    CParseReport report;
    result.bDone = parse.Run(strPath, sink, result.strError, &report);
    result.strReport = DumpReport(report);
    return result;
}

// The rows of a run as text: format forms a row (on a worker thread),
// write takes the text of the next rows (on the calling thread; false
// refuses it).
using FFormatRow = std::function<void(CString& strOut, const std::string_view* pCells)>;
using FWriteRows = std::function<bool(std::string_view text)>;

class CTextSink final : public IRowSink, public IRowFormatter
{
public:
    CTextSink(FFormatRow format, FWriteRows write)
        : m_format(std::move(format)), m_write(std::move(write))
    {}
    bool BeginRows(const std::vector<CTableColumn>& /*columns*/) override { return true; }
    bool AddRow(const std::string_view* /*pCells*/, int /*nImage*/) override { return false; }
    bool EndRows() override { return true; }
    const IRowFormatter* GetFormatter() const override { return this; }
    bool AddFormattedRows(std::string_view text) override { return m_write(text); }
    void FormatRow(CString& strOut, const std::string_view* pCells, int /*nImage*/) const override
    {
        m_format(strOut, pCells);
    }

private:
    FFormatRow m_format;
    FWriteRows m_write;
};

inline bool RunAsText(const CStreamedParse& parse, const std::string& strPath, FFormatRow format,
                      FWriteRows write, CString& strError)
{
    CTextSink sink(std::move(format), std::move(write));
    return parse.Run(strPath, sink, strError);
}

// The list after one Parse Data of the file's text in a fresh window, by
// the plain road: the whole text walked on one thread, every value kept,
// then the list filled from the values. pReport gets that walk's report.
inline std::string ParsedList(const CParseSettings& settings, const CString& strTemplate,
                              const std::string& strPath, std::string* pReport = nullptr)
{
    CString strData;
    CLineArray::LoadJoined(strPath, "\r\n", strData, nullptr);
    CListCtrl list;
    InitResultList(list);
    CTemplateMatcher matcher;
    matcher.SetSettings(settings.strStartTag, settings.strEndTag, settings.strAllowedChars);
    CParseResult result;
    CParseReport report;
    matcher.Parse(&result, strData, strTemplate, LineBreakFromCrCl(settings.strCrCl), &report);
    result.FillList(list, !strTemplate.empty(), settings.strStartTag, settings.strEndTag);
    if (pReport != nullptr)
        *pReport = DumpReport(report);
    return DumpList(list);
}

// The report of Parse Data in the window, which parses the loaded text in
// pieces of nPieceSize.
inline std::string WindowReport(const CParseSettings& settings, const CString& strTemplate,
                                const std::string& strPath, std::uint64_t nPieceSize)
{
    CString strData;
    CLineArray::LoadJoined(strPath, "\r\n", strData, nullptr);
    CStreamedParse parse(settings, strTemplate);
    parse.SetPieceSize(nPieceSize);
    std::string strRows;
    CDumpSink sink(strRows);
    CString strError;
    CParseReport report;
    parse.RunText(strData, parse.GetColumnCount(), sink, strError, &report);
    return DumpReport(report);
}

inline std::string Columns(const CStreamedParse& parse)
{
    CListCtrl list;
    InitResultList(list);
    parse.FillColumns(list);
    return DumpList(list);
}

// Every CR LF of the text replaced by what pick gives.
template <class FPick>
inline std::string ReplaceLineEnds(const std::string& text, FPick pick)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += pick();
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline std::string Utf16Le(const std::string& strUtf8)
{
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < strUtf8.size();) {
        const auto by = static_cast<unsigned char>(strUtf8[i]);
        char32_t ch = by;
        size_t n = 1;
        if (by >= 0xE0 && i + 2 < strUtf8.size()) {
            ch = ((by & 0x0Fu) << 12) |
                ((static_cast<unsigned char>(strUtf8[i + 1]) & 0x3Fu) << 6) |
                (static_cast<unsigned char>(strUtf8[i + 2]) & 0x3Fu);
            n = 3;
        } else if (by >= 0xC0 && i + 1 < strUtf8.size()) {
            ch = ((by & 0x1Fu) << 6) | (static_cast<unsigned char>(strUtf8[i + 1]) & 0x3Fu);
            n = 2;
        }
        out += static_cast<char>(ch & 0xFF);
        out += static_cast<char>(ch >> 8);
        i += n;
    }
    return out;
}

// The bytes of a data file that holds the text in one of the ways files
// come: line ends of each kind or mixed, empty lines first, a byte-order
// mark, UTF-16, or a Windows-1252 byte that makes the file not UTF-8.
inline std::string FileBytes(const std::string& strText, int nVariant, std::mt19937& rng)
{
    switch (nVariant) {
    case 1:
        return ReplaceLineEnds(strText, [] { return "\n"; });
    case 2:
        return ReplaceLineEnds(strText, [] { return "\r"; });
    case 3:
        return ReplaceLineEnds(strText, [&rng] {
            static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r"};
            return kEnds[rng() % 4];
        });
    case 4:
        return (rng() % 2 ? "\r\n" : "\n\n  \r\n") + strText;
    case 5:
        return "\xEF\xBB\xBF" + strText;
    case 6:
        return Utf16Le(strText);
    case 7: {
        // Late in the file, so that the pieces before it are plain ASCII.
        std::string bytes = strText;
        bytes.insert(bytes.size() - bytes.size() / 8, "\xE9");
        return bytes;
    }
    default:
        return strText;
    }
}

struct CRandomFile
{
    int nVariant = 0; // of FileBytes
    std::string strBytes;
    std::string strPath;
    CParseSettings settings; // of the case
};

// strText, the data of case c once or more, written to data.txt in dir in
// a random one of the ways files come.
inline CRandomFile WriteRandomFile(const CTempDir& dir, const CParseCase& c,
                                   const std::string& strText, std::mt19937& rng)
{
    CRandomFile file;
    file.nVariant = static_cast<int>(rng() % 9);
    file.strBytes = FileBytes(strText, file.nVariant, rng);
    file.strPath = dir.Write("data.txt", file.strBytes);
    file.settings.strStartTag = c.strStart;
    file.settings.strEndTag = c.strEnd;
    file.settings.strAllowedChars = c.strAllowed;
    file.settings.strCrCl = c.strLineBreak;
    return file;
}

// A file of the numbers 0 to nCount - 1, one a line.
inline std::string NumbersFile(const CTempDir& dir, int nCount)
{
    std::string strData;
    for (int i = 0; i < nCount; ++i)
        strData += std::to_string(i) + "\r\n";
    return dir.Write("numbers.txt", strData);
}
