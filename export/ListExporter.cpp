#include "ListExporter.h"

#include "HtmlListReport.h"
#include "HtmlLog.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/Platform.h"
#include "framework/Sink.h"
#include "framework/WorkProgress.h"

#include <sys/stat.h>
#include <vector>

bool CListExporter::CopyAllToClipboard(const CListCtrl& list) const
{
    // The tab text as it goes to a stream, with the cells as they are: the
    // clipboard is no file a spreadsheet opens.
    CStringSink sink;
    CExportTarget target;
    target.pStream = &sink;
    target.bRawCells = true;
    SendListRows(list, *MakeFormatSink(ESaveFormat::Txt, target));
    return platform::Clipboard().SetText(sink.GetText());
}

int CListExporter::WriteChosen(const CSaveChoice& choice, const CListCtrl& list,
                               const CString& strTableName, CString& strError,
                               CWorkProgress* pProgress) const
{
    return SaveToFile(choice.strPath, choice.format, list, strTableName, strError, m_bHeader,
                      choice.bReplace, pProgress);
}

CListExporter::ETarget CListExporter::FindTarget(const CString& strPath, ESaveFormat format,
                                                 const std::vector<CTableColumn>& columns,
                                                 CString& strWhy)
{
    struct stat st
    {};
    if (::stat(strPath.c_str(), &st) != 0)
        return ETarget::Missing;
    if (format != ESaveFormat::Html)
        return ETarget::File;
    switch (CHtmlLog::CheckReport(strPath, strWhy)) {
    case EHtmlReport::NotReport:
        return ETarget::File;
    case EHtmlReport::Unsafe:
        return ETarget::UnsafeReport;
    case EHtmlReport::Report:
        break;
    }
    return CHtmlListReport::FitsColumns(strPath, columns, strWhy) ? ETarget::Report
                                                                  : ETarget::OtherColumns;
}

int CListExporter::SaveToFile(const CString& strPath, ESaveFormat format, const CListCtrl& list,
                              const CString& strTableName, CString& strError, bool bHeader,
                              bool bReplace, CWorkProgress* pProgress) const
{
    CExportTarget target;
    target.strPath = strPath;
    target.strTableName = strTableName;
    target.bHeader = bHeader && SaveFormatInfo(format).bHeaderOption;
    target.bReplace = bReplace;
    target.bRawCells = m_bRawCells;
    // Rows go to the file as they are formed, so a large list is not held
    // a second time as text.
    target.bBackground = true;
    const std::unique_ptr<IRowSink> pSink = MakeFormatSink(format, target);
    if (!SendListRows(list, *pSink, pProgress)) {
        // The sink leaves nothing behind once it goes without EndRows; a
        // cancel is no failure to report.
        const bool bCancelled = pProgress != nullptr && pProgress->IsCancelled();
        strError = bCancelled ? CString() : pSink->GetError();
        return 0;
    }
    return 1;
}
