#include "ListExporter.h"

#include "HtmlListReport.h"
#include "HtmlLog.h"
#include "XmlRowSink.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/Path.h"
#include "framework/Platform.h"
#include "framework/Sink.h"
#include "framework/StringUtil.h"
#include "framework/WorkProgress.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

// Whether two paths name one file: the same device and inode, so that a
// link or a path through ".." is caught as well.
bool IsSameFile(const CString& strPath, const CString& strOther)
{
    if (strPath.empty() || strOther.empty())
        return false;
    struct stat st
    {};
    struct stat other
    {};
    return ::stat(strPath.c_str(), &st) == 0 && ::stat(strOther.c_str(), &other) == 0 &&
        st.st_dev == other.st_dev && st.st_ino == other.st_ino;
}

} // namespace

bool CListExporter::WriteDelimited(const CListCtrl& list, char chSeparator, bool bHeader,
                                   bool bTextMode, ISink& sink, bool bBackground) const
{
    CDelimitedSink rows(sink, CDelimitedFormat(chSeparator, bTextMode), bHeader, bBackground);
    return SendListRows(list, rows);
}

CString CListExporter::GetTabText(const CListCtrl& list) const
{
    CStringSink sink;
    WriteDelimited(list, '\t', false, false, sink);
    return sink.GetText();
}

CString CListExporter::GetCsvText(const CListCtrl& list) const
{
    CStringSink sink;
    WriteDelimited(list, ',', false, false, sink);
    return sink.GetText();
}

CString CListExporter::GetHeaderLine(const CListCtrl& list, char chSeparator) const
{
    CString strHeader;
    CDelimitedFormat(chSeparator, false).AppendHeader(strHeader, list);
    return strHeader;
}

bool CListExporter::CopyAllToClipboard(const CListCtrl& list) const
{
    return platform::Clipboard().SetText(GetTabText(list));
}

CString CListExporter::GetXmlText(const CListCtrl& list) const
{
    CStringSink sink;
    CXmlRowSink rows(sink);
    SendListRows(list, rows);
    return sink.GetText();
}

int CListExporter::WriteChosen(const CSaveChoice& choice, const CListCtrl& list,
                               const CString& strTableName, CString& strError,
                               CWorkProgress* pProgress) const
{
    return SaveToFile(choice.strPath, choice.format, list, strTableName, strError, m_bHeader,
                      choice.bReplace, pProgress);
}

bool CListExporter::IsLoadedFile(const CString& strPath, const CString& strLoaded)
{
    return IsSameFile(strPath, strLoaded);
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

int CListExporter::WriteDelimitedFile(const CString& strPath, const CListCtrl& list,
                                      char chSeparator, bool bHeader, CString& strError) const
{
    return SaveToFile(strPath, chSeparator == ',' ? ESaveFormat::Csv : ESaveFormat::Txt, list,
                      CString(), strError, bHeader);
}

int CListExporter::SaveAsXml(const CString& strPath, const CListCtrl& list, CString& strError) const
{
    return SaveToFile(strPath, ESaveFormat::Xml, list, CString(), strError);
}

int CListExporter::SaveAsHtml(const CString& strPath, const CListCtrl& list,
                              CString& strError) const
{
    return SaveToFile(strPath, ESaveFormat::Html, list, CString(), strError);
}

int CListExporter::SaveAsExcel(const CString& strPath, const CListCtrl& list,
                               const CString& strTableName, CString& strError) const
{
    return SaveToFile(strPath, ESaveFormat::Xls, list, strTableName, strError);
}

int CListExporter::SaveAsAccess(const CString& strPath, const CListCtrl& list,
                                const CString& strTableName, CString& strError) const
{
    return SaveToFile(strPath, ESaveFormat::Mdb, list, strTableName, strError);
}
