#include "ParseCommand.h"

#include "ParseReport.h"
#include "ParseResult.h"
#include "StreamedParse.h"
#include "framework/File.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/WorkProgress.h"

#include <optional>

namespace {

// Passes rows on while the watcher lets the run go on, telling it how many.
class CWatchedSink final : public IRowSink
{
public:
    CWatchedSink(IRowSink& sink, CWorkProgress& progress) : m_sink(sink), m_progress(progress) {}

    bool BeginRows(const std::vector<CTableColumn>& columns) override
    {
        return m_sink.BeginRows(columns);
    }
    bool AddRow(const std::string_view* pCells, int nImage) override
    {
        if (++m_nRows % CWorkProgress::kRowsPerCheck == 0) {
            if (m_progress.IsCancelled())
                return false;
            m_progress.SetDone(m_nRows);
        }
        return m_sink.AddRow(pCells, nImage);
    }
    bool EndRows() override { return !m_progress.IsCancelled() && m_sink.EndRows(); }

private:
    IRowSink& m_sink;
    CWorkProgress& m_progress;
    std::uint64_t m_nRows = 0;
};

} // namespace

bool RunParse(CListCtrl& list, const CParseSettings& settings, const CString& strTemplate,
              std::string_view strData, CString& strLastTemplate, CParseReport* pReport,
              CWorkProgress* pProgress)
{
    // The rows are formed while the text is parsed, in pieces on several
    // threads for a large text; the view hears of them once.
    list.SetRedraw(false);
    const CStreamedParse parse(settings, strTemplate);
    if (settings.bRecords) {
        // Record mode's columns follow the template and the tags; they are
        // laid out afresh each run, and the next run of the line walk lays
        // out its own.
        if (!strTemplate.empty() && !parse.HasTemplateError())
            parse.FillColumns(list);
        strLastTemplate.clear();
        if (parse.HasTemplateError()) {
            list.SetRedraw(true);
            if (pReport != nullptr)
                *pReport = parse.TemplateErrorReport();
            return false;
        }
    } else if (strTemplate != strLastTemplate) {
        CParseResult names;
        CollectTemplateFieldNames(names, settings, strTemplate);
        names.FillList(list, true, settings.strStartTag, settings.strEndTag);
    }
    CListRowSink listSink(list);
    std::optional<CWatchedSink> watched;
    if (pProgress != nullptr)
        watched.emplace(listSink, *pProgress);
    IRowSink& sink = watched ? static_cast<IRowSink&>(*watched) : listSink;
    CString strError;
    CParseReport report;
    const bool bParsed = parse.RunText(strData, list.GetColumnCount(), sink, strError, &report);
    list.SetRedraw(true);
    if (!settings.bRecords)
        strLastTemplate = strTemplate;
    if (!bParsed && pProgress != nullptr && pProgress->IsCancelled())
        return false;
    if (!bParsed)
        throw CUserException(strError);
    const bool bComplete = report.eEnd != CParseReport::EEnd::Mismatch;
    if (pReport != nullptr)
        *pReport = std::move(report);
    return bComplete;
}
