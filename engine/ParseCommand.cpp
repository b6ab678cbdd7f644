#include "ParseCommand.h"

#include "ParseReport.h"
#include "ParseResult.h"
#include "StreamedParse.h"
#include "framework/File.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"


bool RunParse(CListCtrl& list, const CParseSettings& settings, const CString& strTemplate,
              std::string_view strData, CString& strLastTemplate, CParseReport* pReport)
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
    CListRowSink sink(list);
    CString strError;
    CParseReport report;
    const bool bParsed = parse.RunText(strData, list.GetColumnCount(), sink, strError, &report);
    list.SetRedraw(true);
    if (!settings.bRecords)
        strLastTemplate = strTemplate;
    if (!bParsed)
        throw CUserException(strError);
    const bool bComplete = report.eEnd != CParseReport::EEnd::Mismatch;
    if (pReport != nullptr)
        *pReport = std::move(report);
    return bComplete;
}
