#include "StreamedParse.h"

#include "FilePieceSource.h"
#include "LinePieces.h"
#include "MemoryPieceSource.h"
#include "ParseReport.h"
#include "ParseResult.h"
#include "PieceMatcher.h"
#include "PieceRun.h"
#include "RecordPieces.h"
#include "RecordTemplate.h"
#include "StreamPieceSource.h"
#include "StreamPieces.h"
#include "TextFileReader.h"
#include "WholeTextSource.h"
#include "framework/File.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/Messages.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using std::string_view;

// The walk of a run: the line walk's matcher and the column of each of its
// field names, or record mode's reading of the template.
struct CRunPlan
{
    std::unique_ptr<CPieceMatcher> pMatcher;
    std::vector<int> columnOf;
    const CRecordTemplate* pRecords = nullptr;
    CString strJoin;
    IParseTrace* pTrace = nullptr;
    size_t nMaxMarks = 0;
    size_t nMaxRecordLines = 0;

    CReportBuilder StartReport() const
    {
        if (pRecords == nullptr)
            return pMatcher->StartReport();
        std::vector<CFieldReport> fields;
        for (size_t i = 0; i < pRecords->GetCaptions().size(); ++i) {
            CFieldReport field;
            field.strName = pRecords->GetNames()[i];
            field.strCaption = pRecords->GetCaptions()[i];
            fields.push_back(field);
        }
        std::vector<int> nameOf(fields.size(), -1);
        CReportBuilder report(std::move(fields), std::vector<CString>(pRecords->GetLineCount()),
                              std::move(nameOf));
        report.SetRecords();
        return report;
    }
};

CRunPlan MakePlan(const CParseSettings& settings, const CString& strTemplate,
                  const CRecordTemplate* pRecords, IParseTrace* pTrace = nullptr)
{
    CRunPlan plan;
    plan.pRecords = pRecords;
    plan.strJoin = settings.strJoin;
    plan.pTrace = pTrace;
    if (pRecords != nullptr)
        return plan;
    plan.pMatcher = std::make_unique<CPieceMatcher>(settings, strTemplate);
    plan.columnOf = plan.pMatcher->GetNames().ColumnsOfNames();
    return plan;
}

// The runs of one parse over a piece source: as UTF-8 with a check at the
// first piece that is not plain ASCII, then, when the text is not UTF-8, on
// from that piece as Windows-1252 with the walk as the first run left it.
// FewLines asks for the text whole.
ERunResult RunPieces(const CString& strName, const CRunPlan& plan, CRowOutput& output,
                     IPieceSource& source, bool bCheckUtf8, CReportBuilder& report,
                     CString& strError)
{
    std::unique_ptr<IPieceWalk> pWalk;
    if (plan.pRecords != nullptr) {
        auto pRecords = std::make_unique<CRecordPieces>(*plan.pRecords, plan.strJoin, output,
                                                        report, plan.pTrace);
        if (plan.nMaxMarks != 0)
            pRecords->SetMaxMarks(plan.nMaxMarks);
        if (plan.nMaxRecordLines != 0)
            pRecords->SetMaxRecordLines(plan.nMaxRecordLines);
        pWalk = std::move(pRecords);
    } else {
        pWalk = std::make_unique<CLinePieces>(*plan.pMatcher, plan.columnOf, output, report,
                                              plan.pTrace);
    }
    CPieceRun run(*pWalk, source,
                  {strName, bCheckUtf8 ? EPieceReading::Utf8Checked : EPieceReading::Utf8, {}});
    const ERunResult result = run.Run(strError);
    if (result != ERunResult::NotUtf8)
        return result;
    CPieceRun rest(*pWalk, source, {strName, EPieceReading::Ansi, run.GetStop()});
    return rest.Run(strError);
}

// The parse of a file read whole: one piece. A fresh report, as for a
// parse that had not begun before.
// A file opened again must be the one pOpened has open, if given.
ERunResult RunWhole(const CString& strName, const CString& strPath, const CRunPlan& plan,
                    CRowOutput& output, CReportBuilder& report, CString& strError,
                    const CTextFileReader* pOpened = nullptr)
{
    CTextFileReader reader(strPath, CReadLimits(), strName);
    CString strWhole;
    const bool bSame = pOpened == nullptr || !reader.IsOpen() || reader.IsSameFile(*pOpened);
    if (!bSame || !reader.ReadAll(strWhole, "\r\n")) {
        strError = bSame ? reader.GetError() : CTextFileReader::ChangedText(strName);
        return ERunResult::Failed;
    }
    strWhole.append("\r\n");
    CWholeTextSource source(std::move(strWhole));
    report = plan.StartReport();
    return RunPieces(strName, plan, output, source, false, report, strError);
}

// Whether an LF of the text follows no CR. Such an LF is inside a line for
// the matcher, which cuts lines at CR LF only.
bool HasLoneLf(string_view text)
{
    for (size_t nAt = text.find('\n'); nAt != string_view::npos; nAt = text.find('\n', nAt + 1)) {
        if (nAt == 0 || text[nAt - 1] != '\r')
            return true;
    }
    return false;
}

// A data file that can be read in pieces at any offset: a regular file
// that is not empty by its size.
bool IsSeekableText(const CString& strPath)
{
    struct stat st
    {};
    return ::stat(strPath.c_str(), &st) == 0 &&
        (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size > 0));
}

// Standard input that is a regular file, not empty, read from its start:
// the file it is, as a path to open again and read in pieces at any offset
// (empty when standard input is anything else, or cannot be opened again).
CString StdinFilePath()
{
    static const char* const kPath = "/proc/self/fd/0";
    struct stat in
    {};
    struct stat again
    {};
    if ((::fcntl(0, F_GETFL) & O_ACCMODE) == O_WRONLY || ::fstat(0, &in) != 0 ||
        !S_ISREG(in.st_mode) || in.st_size <= 0 || ::lseek(0, 0, SEEK_CUR) != 0 ||
        ::stat(kPath, &again) != 0 || again.st_dev != in.st_dev || again.st_ino != in.st_ino)
        return {};
    const int fd = ::open(kPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return kPath;
}

// The warning for a template in which the tags can form no placeholder,
// with what keeps them from it where that is plain.
CString NoPlaceholderWarning(const CParseSettings& settings, const CString& strTemplate)
{
    CString strWarning = "the template has no placeholder with the start tag \"" +
        settings.strStartTag + "\" and the end tag \"" + settings.strEndTag + "\"";
    if (strTemplate.find_first_not_of("\r\n") == CString::npos)
        return strWarning + ": the template is empty";
    if (settings.strStartTag.empty() || settings.strEndTag.empty())
        return strWarning + ": a tag is empty";
    if (settings.strStartTag == settings.strEndTag)
        return strWarning + ": the two tags are the same";
    if (strTemplate.find(settings.strStartTag) != CString::npos &&
        strTemplate.find(settings.strEndTag) == CString::npos)
        return strWarning + ": no start tag is closed by the end tag";
    return strWarning;
}

} // namespace

CStreamedParse::CStreamedParse(const CParseSettings& settings, const CString& strTemplate)
    : m_settings(settings), m_strTemplate(strTemplate),
      m_columns(FreshListColumns(settings, strTemplate))
{
    const bool bBlank = strTemplate.find_first_not_of("\r\n") == CString::npos;
    if (!settings.bRecords) {
        if (bBlank || m_columns.empty())
            m_strWarning = NoPlaceholderWarning(settings, strTemplate);
        return;
    }
    m_pRecords = std::make_unique<CRecordTemplate>();
    if (!m_pRecords->Build(strTemplate, settings.strStartTag, settings.strEndTag,
                           settings.strAllowedChars)) {
        m_nTemplateErrorLine = m_pRecords->GetErrorLine();
        m_strTemplateError = m_pRecords->GetError();
        m_columns.clear();
        return;
    }
    if (bBlank || m_pRecords->GetCaptions().empty())
        m_strWarning = NoPlaceholderWarning(settings, strTemplate);
    if (strTemplate.empty())
        return;
    m_columns.clear();
    for (const CString& strCaption : m_pRecords->GetCaptions())
        m_columns.push_back(CTableColumn{strCaption, CParseResult::kColumnWidth});
}

CStreamedParse::~CStreamedParse() = default;

CString CStreamedParse::TemplateErrorText(const CString& strName) const
{
    return "The template " + (strName.empty() ? CString() : "\"" + strName + "\" ") +
        "cannot be read by records: line " + std::to_string(m_nTemplateErrorLine) + ": " +
        m_strTemplateError;
}

void CStreamedParse::FillColumns(CListCtrl& list) const
{
    if (m_strTemplate.empty())
        return;
    while (list.GetColumnCount() > 0)
        list.DeleteColumn(0);
    for (size_t j = 0; j < m_columns.size(); ++j)
        list.InsertColumn(static_cast<int>(j), m_columns[j].strCaption, LVCFMT_LEFT,
                          m_columns[j].nWidth, -1);
}

bool CStreamedParse::Run(const CString& strDataPath, IRowSink& sink, CString& strError,
                         CParseReport* pReport) const
{
    strError.clear();
    if (RefusesTemplate(strError, pReport))
        return false;
    const bool bStdin = strDataPath == "-";
    const CString strName = bStdin ? CString("standard input") : strDataPath;
    if (!bStdin && IsSeekableText(strDataPath))
        return RunFile(strDataPath, strName, sink, strError, pReport);
    if (const CString strStdinFile = bStdin ? StdinFilePath() : CString(); !strStdinFile.empty()) {
        // Read as the file it is; standard input is then left at its end,
        // as reading it through would.
        const bool bDone = RunFile(strStdinFile, strName, sink, strError, pReport);
        ::lseek(0, 0, SEEK_END);
        return bDone;
    }
    // Standard input, a pipe, a device or a file whose size reads as 0: the
    // text is read once, from its start to its end.
    const int fd = bStdin ? 0 : ::open(strDataPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        strError = msg::CannotOpen(strDataPath, ErrnoText(errno));
        return false;
    }
    const bool bDone = RunStream(fd, strName, sink, strError, pReport);
    if (!bStdin)
        ::close(fd);
    return bDone;
}

template <typename FParse>
bool CStreamedParse::RunRows(IRowSink& sink, CString& strError, CParseReport* pReport,
                             const FParse& parse) const
{
    if (!sink.BeginRows(m_columns)) {
        strError = sink.GetError();
        return false;
    }
    CRunPlan plan = MakePlan(m_settings, m_strTemplate, m_pRecords.get());
    plan.nMaxMarks = m_nMaxMarks;
    plan.nMaxRecordLines = m_nMaxRecordLines;
    CRowOutput output(sink, GetColumnCount());
    CReportBuilder report = plan.StartReport();
    const ERunResult result = parse(plan, output, report);
    if (pReport != nullptr) {
        *pReport = report.Get();
        pReport->strWarning = m_strWarning;
    }
    if (result != ERunResult::Done)
        return false;
    if (!sink.EndRows()) {
        strError = sink.GetError();
        return false;
    }
    return true;
}

bool CStreamedParse::RunFile(const CString& strDataPath, const CString& strName, IRowSink& sink,
                             CString& strError, CParseReport* pReport) const
{
    CTextFileReader reader(strDataPath, CReadLimits(), strName);
    if (!reader.IsOpen() || !reader.GetError().empty()) {
        strError = reader.GetError();
        return false;
    }
    const auto parse = [&](const CRunPlan& plan, CRowOutput& output, CReportBuilder& report) {
        ERunResult result = ERunResult::FewLines;
        // A file with a byte-order mark is read whole; one without is taken
        // as UTF-8 until a piece that is not plain ASCII has it checked.
        if (reader.GetEncoding() == CTextFileReader::ANSI) {
            CFilePieceSource source(reader, m_nPieceSize);
            result = RunPieces(strName, plan, output, source, true, report, strError);
        }
        // A file whose first piece cannot tell whether it has enough lines
        // is parsed as one text.
        if (result == ERunResult::FewLines)
            result = RunWhole(strName, strDataPath, plan, output, report, strError, &reader);
        return result;
    };
    return RunRows(sink, strError, pReport, parse);
}

bool CStreamedParse::RunStream(int fd, const CString& strName, IRowSink& sink, CString& strError,
                               CParseReport* pReport) const
{
    CStreamPieces stream(fd, m_nPieceSize, strName);
    if (!stream.Start(strError))
        return false;
    const auto parse = [&](const CRunPlan& plan, CRowOutput& output, CReportBuilder& report) {
        ERunResult result = ERunResult::FewLines;
        if (!stream.HasByteOrderMark()) {
            CStreamPieceSource source(stream);
            result = RunPieces(strName, plan, output, source, true, report, strError);
        }
        // Text with a byte-order mark, or whose first piece cannot tell
        // whether it has enough lines, is read whole from a spool of the
        // stream.
        if (result == ERunResult::FewLines) {
            CString strSpool;
            result = stream.SpoolAll(strSpool, strError)
                ? RunWhole(strName, strSpool, plan, output, report, strError)
                : ERunResult::Failed;
        }
        return result;
    };
    return RunRows(sink, strError, pReport, parse);
}

bool CStreamedParse::RunText(std::string_view text, int nColumns, IRowSink& sink, CString& strError,
                             CParseReport* pReport, IParseTrace* pTrace) const
{
    strError.clear();
    if (RefusesTemplate(strError, pReport))
        return false;
    CRunPlan plan = MakePlan(m_settings, m_strTemplate, m_pRecords.get(), pTrace);
    plan.nMaxMarks = m_nMaxMarks;
    plan.nMaxRecordLines = m_nMaxRecordLines;
    CRowOutput output(sink, nColumns);
    const CString strName;
    CReportBuilder report = plan.StartReport();
    // The lines a piece passes over are counted by its LFs, as in a text
    // joined from a file's lines; a text with an LF on its own is parsed
    // as one piece, and so is a text whose values are traced.
    const bool bWhole = HasLoneLf(text) || pTrace != nullptr;
    CMemoryPieceSource source(text, bWhole ? text.size() + 1 : m_nPieceSize);
    ERunResult result = RunPieces(strName, plan, output, source, false, report, strError);
    if (result == ERunResult::FewLines) {
        // The first piece cannot tell whether the text has enough lines:
        // it is parsed as one piece.
        CMemoryPieceSource whole(text, text.size() + 1);
        report = plan.StartReport();
        result = RunPieces(strName, plan, output, whole, false, report, strError);
    }
    if (pReport != nullptr) {
        *pReport = report.Get();
        pReport->strWarning = m_strWarning;
    }
    return result == ERunResult::Done;
}

bool CStreamedParse::RefusesTemplate(CString& strError, CParseReport* pReport) const
{
    if (!HasTemplateError())
        return false;
    strError = TemplateErrorText(CString());
    if (pReport != nullptr)
        *pReport = TemplateErrorReport();
    return true;
}

CParseReport CStreamedParse::TemplateErrorReport() const
{
    const CRunPlan plan = MakePlan(m_settings, m_strTemplate, m_pRecords.get());
    CReportBuilder report = plan.StartReport();
    report.TemplateError(m_nTemplateErrorLine, m_strTemplateError);
    return report.Get();
}
