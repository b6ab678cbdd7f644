/*
 * Runs the engine's fuzz-target bodies. Each one cuts raw bytes into a parse or record case, runs
 * the engine, and compares the result with a reference or with another route through the engine.
 * It returns a text naming the first disagreement, or the empty string. Take and ReadParseCase
 * split the input into NUL-ended fields. ParsedList builds the whole-parse list that
 * CompareStreamed measures streamed rows against, and ListDifference names the first column,
 * caption, row count or cell that differs. Cases that read files write the bytes to a CScratchFile
 * in the temp directory, whose destructor removes it when the case returns.
 */
#include "EngineFuzzCases.h"

#include "RecordCaseRun.h"
#include "ReferenceMatcher.h"
#include "engine/LineArray.h"
#include "engine/ParseCommand.h"
#include "engine/ParseReport.h"
#include "engine/ParseResult.h"
#include "engine/StreamedParse.h"
#include "engine/TemplateMatcher.h"
#include "engine/TextFileReader.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/StringUtil.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace enginefuzz {

namespace {

// One parse case as ReadParseCase cuts it from the bytes: four settings texts, then the template,
// then the data.
struct CParseCaseInput
{
    CParseSettings settings;
    CString strTemplate;
    CString strData;
};

// Takes the next piece of the input up to a NUL byte.
std::string Take(const uint8_t*& p, const uint8_t* pEnd)
{
    std::string piece;
    // A missing NUL ends the piece at pEnd. Once the input is used up, every later call returns an
    // empty piece; for "ab\0c" the calls give "ab", "c", "", "".
    while (p < pEnd && *p != 0)
        piece.push_back(static_cast<char>(*p++));
    // Skipping the NUL makes the next Take start on the following field.
    if (p < pEnd)
        ++p;
    return piece;
}

CParseCaseInput ReadParseCase(const uint8_t* pData, size_t nSize)
{
    const uint8_t* p = pData;
    const uint8_t* pEnd = pData + nSize;
    CParseCaseInput in;
    in.settings.strStartTag = Take(p, pEnd);
    in.settings.strEndTag = Take(p, pEnd);
    in.settings.strAllowedChars = Take(p, pEnd);
    in.settings.strCrCl = Take(p, pEnd);
    in.strTemplate = Take(p, pEnd);
    // The data is every byte after the fifth NUL, NULs included. With fewer than five NULs, the
    // later fields and the data are empty.
    in.strData.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(pEnd - p));
    return in;
}

// A file of this process's own for the cases that read files, removed
// when the case is done.
class CScratchFile
{
public:
    // The path joins the temp directory, the name and the process id, so parallel fuzz processes
    // get separate files. Two objects with the same name in one process share one path.
    explicit CScratchFile(const char* pszName)
        : m_strPath((std::filesystem::temp_directory_path() /
                     ("korvane-fuzz-" + std::string(pszName) + "-" + std::to_string(::getpid())))
                        .string())
    {}
    // The result of std::remove is ignored, so removing a file that was never written is not an
    // error.
    ~CScratchFile() { std::remove(m_strPath.c_str()); }
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;

    const std::string& Path() const { return m_strPath; }
    bool Write(const void* pData, size_t nSize) const
    {
        FILE* pFile = std::fopen(m_strPath.c_str(), "wb");
        if (pFile == nullptr)
            return false;
        // The file is closed even when fwrite fell short. A failing fclose also makes the write
        // fail, since buffered bytes may not have reached the file.
        const bool bWritten = std::fwrite(pData, 1, nSize, pFile) == nSize;
        return std::fclose(pFile) == 0 && bWritten;
    }

private:
    std::string m_strPath;
};

// The first place where two lists differ, or the empty string.
std::string ListDifference(const CListCtrl& expected, const CListCtrl& actual)
{
    // Column counts are checked first because both later loops index the two lists with the
    // expected list's column count. Row counts are checked before the cells for the same reason.
    if (expected.GetColumnCount() != actual.GetColumnCount())
        return "columns " + std::to_string(actual.GetColumnCount()) + ", expected " +
            std::to_string(expected.GetColumnCount());
    for (int j = 0; j < expected.GetColumnCount(); ++j) {
        if (expected.GetColumnCaptionWhole(j) != actual.GetColumnCaptionWhole(j))
            return "caption of column " + std::to_string(j) + " '" +
                actual.GetColumnCaptionWhole(j) + "', expected '" +
                expected.GetColumnCaptionWhole(j) + "'";
    }
    if (expected.GetItemCount() != actual.GetItemCount())
        return "rows " + std::to_string(actual.GetItemCount()) + ", expected " +
            std::to_string(expected.GetItemCount());
    for (int i = 0; i < expected.GetItemCount(); ++i) {
        for (int j = 0; j < expected.GetColumnCount(); ++j) {
            if (expected.GetItemText(i, j) != actual.GetItemText(i, j))
                return "cell (" + std::to_string(i) + ", " + std::to_string(j) + ") '" +
                    actual.GetItemText(i, j) + "', expected '" + expected.GetItemText(i, j) + "'";
        }
    }
    return {};
}

// The list a fresh window shows after one Parse Data of the text by the
// plain road: the whole text walked at once, every value kept, then the
// list filled from the values.
bool ParsedList(const CParseCaseInput& in, const CString& strText, CListCtrl& list)
{
    // The returned flag is the matcher's completion, so callers can compare whether the walk
    // reached the end as well as the rows it produced.
    InitResultList(list);
    CTemplateMatcher matcher;
    matcher.SetSettings(in.settings.strStartTag, in.settings.strEndTag,
                        in.settings.strAllowedChars);
    CParseResult result;
    const bool bComplete =
        matcher.Parse(&result, strText, in.strTemplate, LineBreakFromCrCl(in.settings.strCrCl));
    // FillList is told whether the template is non-empty and is given the tags from the settings.
    result.FillList(list, !in.strTemplate.empty(), in.settings.strStartTag, in.settings.strEndTag);
    return bComplete;
}

// The streamed parse of strText, which run does into a fresh list through its
// sink, against the whole parse of the same text; a fault names the text
// strWhat.
template <class FRun>
std::string CompareStreamed(const CParseCaseInput& in, const CString& strText,
                            CStreamedParse& parse, const std::string& strWhat,
                            const std::string& strPieces, FRun run)
{
    CListCtrl expected;
    const bool bExpectedComplete = ParsedList(in, strText, expected);
    CListCtrl list;
    InitResultList(list);
    // The columns come from the streamed parse before any row reaches the sink, and run gets the
    // list so that it can read the column count from it.
    parse.FillColumns(list);
    CListRowSink sink(list);
    CString strError;
    CParseReport report;
    // When run returns false, the case fails with the error it reported; only a successful run
    // goes on to the completion and row checks.
    if (!run(list, sink, strError, report))
        return strWhat + " was not parsed: " + strError + strPieces;
    // Any end other than Mismatch counts as complete, so it can be compared with the whole parse's
    // boolean.
    const bool bComplete = report.eEnd != CParseReport::EEnd::Mismatch;
    if (bComplete != bExpectedComplete)
        return strWhat + "'s walk " + (bComplete ? "ended" : "stopped") +
            " where the whole parse's did not" + strPieces;
    // Rows are compared only after both walks agree on completion.
    const std::string strDifference = ListDifference(expected, list);
    if (!strDifference.empty())
        return strWhat + ": " + strDifference + strPieces;
    return {};
}

} // namespace

std::string RunMatcherCase(const uint8_t* pData, size_t nSize)
{
    const CParseCaseInput in = ReadParseCase(pData, nSize);
    const CParseSettings& s = in.settings;
    const CString strLineBreak = LineBreakFromCrCl(s.strCrCl);

    CTemplateMatcher matcher;
    matcher.SetSettings(s.strStartTag, s.strEndTag, s.strAllowedChars);
    CParseResult result;
    // The engine's matcher and ReferenceParse get the same data, template, line break and
    // settings.
    const bool bComplete = matcher.Parse(&result, in.strData, in.strTemplate, strLineBreak);
    const CReferenceRun expected = ReferenceParse(in.strData, in.strTemplate, strLineBreak,
                                                  s.strStartTag, s.strEndTag, s.strAllowedChars);
    if (bComplete != expected.bComplete)
        return bComplete ? "complete, the reference stopped" : "stopped, the reference did not";
    // The cast compares the field names as a plain CStringArray with the reference's names.
    if (static_cast<const CStringArray&>(result.m_arrFieldNames) != expected.fieldNames)
        return "field names differ from the reference's";
    // Values are walked in order with an index into the reference's vector. Extra engine values
    // are caught inside the loop and missing ones after it.
    size_t i = 0;
    for (const CFieldValue& value : result.m_listValues) {
        if (i >= expected.values.size())
            return "more values than the reference's " + std::to_string(i);
        if (value.m_strName != expected.values[i].first ||
            value.m_strValue != expected.values[i].second)
            return "value " + std::to_string(i) + " is " + value.m_strName + "='" +
                value.m_strValue + "', the reference's " + expected.values[i].first + "='" +
                expected.values[i].second + "'";
        ++i;
    }
    if (i != expected.values.size())
        return std::to_string(i) + " values, the reference's " +
            std::to_string(expected.values.size());

    CListCtrl list;
    InitResultList(list);
    CString strLast;
    // RunParse fills a second list the way the window does. Only its column count is checked, and
    // only when a template was given.
    RunParse(list, s, in.strTemplate, in.strData, strLast);
    if (!in.strTemplate.empty() && list.GetColumnCount() != result.m_arrFieldNames.GetSize())
        return "the list has " + std::to_string(list.GetColumnCount()) + " columns for " +
            std::to_string(result.m_arrFieldNames.GetSize()) + " field names";
    return {};
}

std::string RunStreamedParseCase(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return {};
    // Pieces from 1 byte, which cuts at every line, up to the default.
    const uint8_t bySize = pData[0];
    // Bytes below 240 give 1 + byte % 80, so 0 gives 1, 85 gives 6 and 239 gives 80. Bytes from
    // 240 up double from 512, so 240 gives 512 and 255 gives 512 << 15 = 16777216.
    const std::uint64_t nPieceSize =
        bySize < 240 ? 1u + bySize % 80u : std::uint64_t{512} << (bySize - 240);
    const CParseCaseInput in = ReadParseCase(pData + 1, nSize - 1);
    // The same parse object runs both the in-memory text and the file, with its piece size set
    // once.
    CStreamedParse parse(in.settings, in.strTemplate);
    parse.SetPieceSize(nPieceSize);
    const std::string strPieces = " (pieces of " + std::to_string(nPieceSize) + " bytes)";

    std::string strTextFault = CompareStreamed(
        in, in.strData, parse, "the text", strPieces,
        [&](CListCtrl& list, IRowSink& sink, CString& strError, CParseReport& report) {
            // The text run takes its column count from the list that FillColumns prepared.
            return parse.RunText(in.strData, list.GetColumnCount(), sink, strError, &report);
        });
    if (!strTextFault.empty())
        return strTextFault;

    const CScratchFile file("streamed");
    const std::string& strPath = file.Path();
    // A failed write ends the case as a pass, not as a fault.
    if (!file.Write(in.strData.data(), in.strData.size()))
        return {};
    CString strText;
    // The expected list for the file run is parsed from the text that LoadJoined reads back with
    // CR LF joins, so both sides see the same text.
    if (!CLineArray::LoadJoined(strPath, "\r\n", strText))
        return "the data file cannot be read";
    return CompareStreamed(
        in, strText, parse, "the file", strPieces,
        [&](CListCtrl&, IRowSink& sink, CString& strError, CParseReport& report) {
            return parse.Run(strPath, sink, strError, &report);
        });
}

std::string RunRecordCase(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return {};
    const uint8_t bySize = pData[0];
    // The piece size runs from 1 to 64, and marks are used only for bytes of 192 and up, as 1 to
    // 3. For example, 200 gives pieces of 9 bytes and 3 marks.
    const std::uint64_t nPieceSize = 1u + bySize % 64u;
    const size_t nMarks = bySize >= 192 ? 1u + bySize % 3u : 0u;
    // Only the lowest bit of the second byte is used.
    const bool bFormatter = (pData[1] & 1) != 0;
    const uint8_t* p = pData + 2;
    const uint8_t* pEnd = pData + nSize;
    CRecordCase c;
    c.strStart = Take(p, pEnd);
    c.strEnd = Take(p, pEnd);
    c.strAllowed = Take(p, pEnd);
    c.strJoin = Take(p, pEnd);
    c.strTemplate = Take(p, pEnd);
    c.strData.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(pEnd - p));

    const std::string strExpected = DumpRecordRun(ReferenceRecordWalk(
        c.strData, c.strTemplate, c.strStart, c.strEnd, c.strAllowed, c.strJoin));
    const std::string strActual = DumpRecordRun(EngineRecordRun(c));
    if (strActual != strExpected)
        return "the walk differs from the reference's:\n" + strActual + "reference:\n" +
            strExpected;
    // A dump starting with "error:" ends the case once engine and reference agree on it; the piece
    // and file checks are skipped.
    if (strExpected.rfind("error:", 0) == 0)
        return {};
    const std::string strPieces = " (pieces of " + std::to_string(nPieceSize) + " bytes, " +
        std::to_string(nMarks) + " marks)";
    // The 0, 0 call is the walk that the piece walk with nPieceSize and nMarks must reproduce byte
    // for byte.
    const std::string strWhole = RecordPieceDump(c, 0, 0, bFormatter);
    const std::string strInPieces = RecordPieceDump(c, nPieceSize, nMarks, bFormatter);
    if (strInPieces != strWhole)
        return "the walk in pieces differs" + strPieces + ":\n" + strInPieces + "\nwhole:\n" +
            strWhole;

    const CScratchFile file("records");
    if (!file.Write(c.strData.data(), c.strData.size()))
        return {};
    // The copy keeps every field of c but takes its data as LoadJoined reads it back. The
    // in-memory walk of that text is then compared with RecordFileDump's walk of the file itself.
    CRecordCase loaded = c;
    if (!CLineArray::LoadJoined(file.Path(), "\r\n", loaded.strData))
        return "the data file cannot be read";
    const std::string strLoaded = RecordPieceDump(loaded, 0, 0, bFormatter);
    const std::string strFile = RecordFileDump(c, file.Path(), nPieceSize, bFormatter);
    if (strFile != strLoaded)
        return "the walk of the file differs" + strPieces + ":\n" + strFile +
            "\nthe loaded text:\n" + strLoaded;
    return {};
}

std::string RunTextReaderCase(const uint8_t* pData, size_t nSize)
{
    const CScratchFile file("reader");
    const std::string& strPath = file.Path();
    if (!file.Write(pData, nSize))
        return {};
    CTextFileReader reader(strPath);
    CString text;
    if (!reader.ReadAll(text, "\r\n"))
        return "the file cannot be read";
    if (!str::IsValidUtf8(text))
        return "the text is not valid UTF-8";
    // Each CR must be followed directly by LF, and each LF must follow a CR. "a\r\nb" passes,
    // while "a\rb" and "a\n" both fail at 1.
    for (size_t i = 0; i < text.size(); ++i) {
        const bool bCr = text[i] == '\r';
        const bool bLf = text[i] == '\n';
        if (bCr && (i + 1 >= text.size() || text[i + 1] != '\n'))
            return "a CR without LF at " + std::to_string(i);
        if (bLf && (i == 0 || text[i - 1] != '\r'))
            return "an LF without CR at " + std::to_string(i);
    }
    // LoadFromFile must also succeed on the same file; the lines it loads are not inspected.
    CLineArray lines;
    if (!lines.LoadFromFile(strPath, "\r\n"))
        return "the lines cannot be loaded";
    return {};
}

} // namespace enginefuzz
