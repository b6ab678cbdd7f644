#include "HtmlListReport.h"

#include "framework/File.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/Messages.h"
#include "framework/StringUtil.h"
#include "framework/TempFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const CHtmlRowStyle kHeaderStyle{0xFFFFFF, 3};
const CHtmlRowStyle kBodyStyle{0x000000, 2};
constexpr COLORREF kHeaderBack = 0x7799CC;

// Captions for a message: quoted, the first few of them.
CString CaptionList(const std::vector<CString>& captions)
{
    constexpr size_t kShown = 8;
    if (captions.empty())
        return "none";
    CString strList;
    for (size_t j = 0; j < captions.size() && j < kShown; ++j)
        strList += (j == 0 ? "\"" : ", \"") + captions[j] + "\"";
    if (captions.size() > kShown)
        strList += " and " + std::to_string(captions.size() - kShown) + " more";
    return strList;
}

} // namespace

bool CHtmlListReport::FitsColumns(const CString& strPath, const std::vector<CTableColumn>& columns,
                                  CString& strWhich)
{
    std::vector<CString> stored;
    try {
        CFile file;
        CHtmlReportLayout layout;
        CString strReason;
        if (!file.Open(strPath, CFile::modeRead, &strReason) || file.GetLength() == 0 ||
            layout.Read(file, strReason) != EHtmlReport::Report ||
            !layout.ReadCaptions(file, stored))
            return true;
    } catch (const CUserException&) {
        return true;
    }
    // The header row has one cell more than the table, which stays empty.
    std::vector<CString> wanted;
    for (const CTableColumn& column : columns)
        wanted.emplace_back(BoundedRead(column.strCaption));
    wanted.emplace_back();
    if (stored == wanted)
        return true;
    wanted.pop_back();
    if (!stored.empty() && stored.back().empty())
        stored.pop_back();
    strWhich = "its columns: " + CaptionList(stored) + "; the table's: " + CaptionList(wanted);
    return false;
}

bool CHtmlListReport::Create(const CString& strPath, const CString& strTitle,
                             const std::vector<CTableColumn>& columns)
{
    m_strTitle = strTitle;
    m_nColumns = static_cast<int>(columns.size());
    if (!Open(strPath, strTitle, 0x000000, 0x000000))
        return false;
    if (!IsNewFile())
        return BeginTable(m_nColumns + 1, strTitle, false, 1, 100, alignCenter);
    if (!BeginTable(m_nColumns + 1, strTitle, true, 1, 100, alignCenter))
        return false;
    for (int j = 0; j < m_nColumns; ++j)
        SetCellText(j, BoundedRead(columns[static_cast<size_t>(j)].strCaption));
    SetNextRowColor(kHeaderBack);
    return WriteRow(kHeaderStyle, true);
}

bool CHtmlListReport::Create(const CString& strPath, const CString& strTitle, const CListCtrl& list)
{
    return Create(strPath, strTitle, ColumnsOf(list));
}

bool CHtmlListReport::AddRow(const std::string_view* pCells)
{
    for (int j = 0; j < m_nColumns; ++j)
        SetCellText(j, pCells[j]);
    return WriteRow(kBodyStyle, false);
}

bool CHtmlListReport::AddListRow(const CListCtrl& list, int nItem)
{
    for (int j = 0; j < list.GetColumnCount(); ++j)
        SetCellText(j, list.GetItemTextView(nItem, j));
    return WriteRow(kBodyStyle, false);
}

CHtmlRowSink::CHtmlRowSink(CString strPath, CString strTitle, bool bReplace,
                           std::function<void(const CString&)> onWait)
    : m_strPath(std::move(strPath)), m_strTitle(std::move(strTitle)), m_bReplace(bReplace),
      m_onWait(std::move(onWait))
{}

CHtmlRowSink::~CHtmlRowSink()
{
    if (!m_bDone)
        m_report.Abandon();
}

CString CHtmlRowSink::GetError() const
{
    if (!m_strError.empty())
        return m_strError;
    // A new report is written under another name; the user knows the path.
    CString strError = m_report.GetError();
    if (m_pNewFile != nullptr && !m_pNewFile->GetPath().empty())
        str::ReplaceAll(strError, m_pNewFile->GetPath(), m_strPath);
    return strError;
}

bool CHtmlRowSink::Failed()
{
    // Close puts the file back as it was before this save.
    m_report.Abandon();
    return false;
}

// The new report beside the path: empty, or a copy of the report to add to.
bool CHtmlRowSink::PrepareTemp()
{
    m_pNewFile = std::make_unique<CReplacementFile>(m_strPath);
    if (const CFileStatus status = m_pNewFile->Open(CReplacementFile::EUse::Named); !status) {
        m_strError = status.GetMessage();
        return false;
    }
    if (m_bReplace)
        return true;
    // The lock made the file when it was missing, so a file that cannot be
    // read is one to keep, not one to start anew.
    const int in = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        m_strError = msg::CannotOpen(m_strPath, ErrnoText(errno));
        return false;
    }
    const int out = ::open(m_pNewFile->GetPath().c_str(), O_WRONLY | O_CLOEXEC);
    int nErrno = out < 0 ? errno : CopyDescriptor(in, out, m_strPath, m_strPath).GetErrno();
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && nErrno == 0)
        nErrno = errno;
    if (nErrno != 0) {
        m_strError = msg::CannotWrite(m_strPath, ErrnoText(nErrno));
        return false;
    }
    return true;
}

bool CHtmlRowSink::BeginRows(const std::vector<CTableColumn>& columns)
{
    m_strPath = ResolveLinks(m_strPath);
    if (!m_lock.Lock(m_strPath, m_onWait)) {
        m_strError = m_lock.GetError();
        return false;
    }
    // Anything that is not a file (a device, a pipe) is written in place.
    struct stat st
    {};
    const bool bInPlace = ::stat(m_strPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    // Rows under the captions of other columns would be a wrong table that
    // looks right.
    CString strWhich;
    if (!bInPlace && !m_bReplace && !CHtmlListReport::FitsColumns(m_strPath, columns, strWhich)) {
        m_strError = "Cannot add to \"" + m_strPath + "\": the report has other columns (" +
            strWhich + "); it was left unchanged.";
        return false;
    }
    if (!bInPlace && !PrepareTemp())
        return false;
    if (!m_report.Create(bInPlace ? m_strPath : m_pNewFile->GetPath(), m_strTitle, columns))
        return false;
    std::int64_t nSum = 0;
    for (const CTableColumn& column : columns)
        nSum += column.nWidth;
    // With no width to share out, the cells simply get no width attribute.
    if (nSum > 0) {
        for (size_t j = 0; j < columns.size(); ++j)
            m_report.SetCellWidth(static_cast<int>(j),
                                  static_cast<int>(columns[j].nWidth * std::int64_t{100} / nSum));
    }
    return true;
}

bool CHtmlRowSink::AddRow(const std::string_view* pCells, int /*nImage*/)
{
    return m_report.AddRow(pCells) || Failed();
}

bool CHtmlRowSink::EndRows()
{
    if (!m_report.Flush() || !m_report.Close())
        return Failed();
    m_bDone = true;
    if (m_pNewFile != nullptr) {
        m_lock.Replacing();
        if (const CFileStatus status = m_pNewFile->Commit(false); !status) {
            m_strError = status.GetMessage();
            return false;
        }
    }
    return true;
}
