/*
 * Writes an HTML report of one table and reopens one to add rows. Open resets all per-file state,
 * then either reads an existing report back through CHtmlReportLayout (head, comment line widths,
 * body offset, row count) or writes a fresh head. Table start and header row go through
 * WriteHeadBytes, which works only before any body row exists and moves m_nBodyOffset forward.
 * Body rows are held in m_arrRows and Flush appends them at m_nBodyOffset + m_nFileRowBytes. Fail
 * keeps the first error, and m_bFailed then makes the file operations return false.
 */
#include "HtmlLog.h"

#include "HtmlMarkup.h"
#include "HtmlReportLayout.h"
#include "framework/Messages.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <sys/stat.h>

using htmlmarkup::AppendColor;
using htmlmarkup::AppendEscaped;
using htmlmarkup::CommentLine;
using htmlreport::kMinCountDigits;
using htmlreport::kMinOffsetDigits;
using htmlreport::kRowStart;

EHtmlReport CHtmlLog::CheckReport(const CString& strPath, CString& strReason)
{
    CFile file;
    // The file is opened read-only, so checking never changes it; an empty file or an exception
    // while reading counts as NotReport, with strReason saying why.
    if (!file.Open(strPath, CFile::modeRead, &strReason))
        return EHtmlReport::NotReport;
    try {
        if (file.GetLength() == 0) {
            strReason = "the file is empty";
            return EHtmlReport::NotReport;
        }
        CHtmlReportLayout layout;
        return layout.Read(file, strReason);
    } catch (const CUserException& e) {
        strReason = e.GetErrorMessage();
        return EHtmlReport::NotReport;
    }
}

CHtmlLog::~CHtmlLog()
{
    if (m_file.IsOpen())
        Close();
}

void CHtmlLog::Fail(const CString& strMessage)
{
    // Only the first message is kept, so a later failure that follows from it does not hide the
    // cause.
    if (!m_bFailed)
        m_strError = strMessage;
    m_bFailed = true;
}

bool CHtmlLog::Open(const CString& strPath, const CString& strTitle, COLORREF crBack,
                    COLORREF crText)
{
    std::lock_guard<std::mutex> lock(m_cs);
    // m_cs is already held here, so the locked variant of Close is used.
    if (m_file.IsOpen())
        CloseLocked();
    m_strPath = strPath;
    m_strError.clear();
    m_bFailed = false;
    m_bNewFile = true;
    m_nBodyOffset = 0;
    m_nFileRowBytes = 0;
    m_nFileRows = 0;
    m_arrRows.RemoveAll();
    m_nRowBytes = 0;
    m_nOffsetDigits = kMinOffsetDigits;
    m_nCountDigits = kMinCountDigits;
    // The colours are reset because ReadExistingReport may have swapped them for the previous
    // file.
    m_crEvenRow = 0xE7E7E7;
    m_crOddRow = 0xFFFFFF;

    struct stat st
    {};
    // True only when nothing at all, not even a dangling link, is at the path, i.e. when the Open
    // below creates the file.
    m_bCreated = ::lstat(strPath.c_str(), &st) != 0 && errno == ENOENT;
    CString strReason;
    if (!m_file.Open(strPath,
                     CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyWrite |
                         CFile::modeReadWrite,
                     &strReason)) {
        Fail(msg::CannotOpen(strPath, strReason));
        return false;
    }
    try {
        // A non-empty file must be a report to add to; its bytes are only read here.
        if (m_file.GetLength() > 0) {
            if (!ReadExistingReport()) {
                m_file.Abort();
                return false;
            }
            m_bNewFile = false;
            return true;
        }
    } catch (const CUserException& e) {
        // Nothing has been written yet: the file stays exactly as it was.
        Fail(e.GetErrorMessage());
        m_file.Abort();
        return false;
    }
    try {
        // The comment lines start at their minimum widths and hold 0; m_nBodyOffset, reset to 0
        // above, becomes the head's length, so with a 300-byte head the first body row starts at
        // offset 300.
        CString strHead = CommentLine(0, kMinOffsetDigits) + CommentLine(0, kMinCountDigits);
        strHead += "<!DOCTYPE HTML PUBLIC -//W3C//DTD HTML 3.2//EN>";
        strHead += "<HTML>\n<HEAD>\n <TITLE>";
        AppendEscaped(strHead, strTitle.empty() ? CString("HTML Log") : strTitle);
        strHead += "</TITLE>\n</HEAD>\n\n<BODY BACKCOLOR=\"";
        AppendColor(strHead, crBack);
        strHead += "\" TEXT=\"";
        AppendColor(strHead, crText);
        strHead += "\">\n";
        // The file is empty here, so writing from its start appends.
        m_file.SeekToBegin();
        m_file.Write(strHead.data(), strHead.size());
        m_nBodyOffset += strHead.size();
    } catch (const CUserException& e) {
        Fail(e.GetErrorMessage());
        // Part of the head may already be in the file, so it is rolled back before the file is
        // dropped.
        RollBack();
        m_file.Abort();
        return false;
    }
    return true;
}

bool CHtmlLog::ReadExistingReport()
{
    CHtmlReportLayout layout;
    CString strReason;
    if (layout.Read(m_file, strReason) != EHtmlReport::Report) {
        Fail("Cannot add to \"" + m_strPath + "\": " + strReason + "; it was left unchanged.");
        return false;
    }
    m_strOldHead = layout.m_strHead;
    m_nOffsetDigits = layout.m_nOffsetDigits;
    m_nCountDigits = layout.m_nCountDigits;
    m_nBodyOffset = layout.m_nOffset;
    m_nOldBodyEnd = layout.m_nBodyEnd;
    // The stored rows lie between the body offset and the body end: offset 400 and body end 1400
    // give 1000 bytes, after which Flush appends.
    m_nFileRowBytes = layout.m_nBodyEnd - layout.m_nOffset;
    m_nFileRows = layout.m_nCount;
    // Added rows count from 0 again, with the two colours exchanged when
    // the stored count is odd; the first added row thus takes the colour of
    // the last stored one.
    if (layout.m_nCount % 2 != 0)
        std::swap(m_crEvenRow, m_crOddRow);
    return true;
}

CString CHtmlLog::ReadLine(bool bMarkup)
{
    CString strLine;
    if (!m_file.IsOpen() || m_bFailed)
        return strLine;
    try {
        char ch = 0;
        // Reads one byte at a time up to an LF or the end of the file; the LF itself is not kept.
        while (m_file.Read(&ch, 1) == 1 && ch != '\n') {
            if (!bMarkup && (ch == '<' || ch == '!' || ch == '>'))
                continue;
            strLine += ch;
        }
    } catch (const CUserException& e) {
        Fail(e.GetErrorMessage());
        return CString();
    }
    // An empty line and the end of the file both yield an empty string.
    if (!strLine.empty())
        strLine += '\n';
    return strLine;
}

bool CHtmlLog::WriteHeadBytes(std::string_view bytes)
{
    // Bytes before the body move every body row; once rows exist, only the
    // rows themselves may be added.
    if (!m_bNewFile || m_nFileRows > 0 || !m_arrRows.IsEmpty())
        return false;
    try {
        // With no rows yet, m_nBodyOffset is where the head ends, so these bytes follow the head
        // and the new offset covers them.
        m_file.Seek(static_cast<std::int64_t>(m_nBodyOffset), SEEK_SET);
        m_file.Write(bytes.data(), bytes.size());
    } catch (const CUserException& e) {
        Fail(e.GetErrorMessage());
        return false;
    }
    m_nBodyOffset += bytes.size();
    return true;
}

bool CHtmlLog::BeginTable(int nCells, const CString& strCaption, bool bWrite, int nBorder,
                          int nWidthPercent, int nAlign)
{
    std::lock_guard<std::mutex> lock(m_cs);
    if (!m_file.IsOpen() || m_bFailed || nCells < 0)
        return false;
    try {
        // On allocation failure the file is closed through the locked variant, since m_cs is held.
        m_cells.assign(static_cast<size_t>(nCells), CHtmlCell());
    } catch (const std::bad_alloc&) {
        m_cells.clear();
        m_nCells = 0;
        Fail("Failed to Save in Html File!");
        CloseLocked();
        return false;
    }
    m_nCells = nCells;
    // Restarting the count restarts the alternating row colours.
    m_nRowCount = 0;
    // For an existing report the slots are made but its stored table start is kept; nothing is
    // written.
    if (!bWrite)
        return true;
    static const char* const kAlign[] = {"LEFT", "RIGHT", "CENTER"};
    // An nAlign outside 0 to 2 falls back to LEFT.
    const char* pszAlign = nAlign >= 0 && nAlign <= 2 ? kAlign[nAlign] : "LEFT";
    char sz[256];
    std::snprintf(sz, sizeof sz,
                  "<TABLE WIDTH=\"%d%%\" BORDER=%d CELLSPACING=\"0\" ALIGN=\"%s\" style = "
                  "\"border-collapse: collapse\" >",
                  nWidthPercent, nBorder, pszAlign);
    CString strText = sz;
    if (!strCaption.empty()) {
        strText += "<CAPTION ALIGN=\"TOP\"><FONT style=\"font-size: 18pt; font-family: "
                   "tahoma,courrier,arial,helvetica,sans-serif\">";
        AppendEscaped(strText, strCaption);
        strText += "</FONT></CAPTION>";
    }
    strText += "\n";
    return WriteHeadBytes(strText);
}

bool CHtmlLog::SetCellText(int nCell, std::string_view text)
{
    std::lock_guard<std::mutex> lock(m_cs);
    if (nCell < 0 || nCell >= m_nCells)
        return false;
    m_cells[static_cast<size_t>(nCell)].m_strText.assign(text);
    return true;
}

bool CHtmlLog::SetCellWidth(int nCell, int nPercent)
{
    std::lock_guard<std::mutex> lock(m_cs);
    if (nCell < 0 || nCell >= m_nCells || nPercent < 0 || nPercent > 100)
        return false;
    // For example 25 gives WIDTH="25%".
    m_cells[static_cast<size_t>(nCell)].m_strWidth = "WIDTH=\"" + std::to_string(nPercent) + "%\"";
    return true;
}

void CHtmlLog::SetNextRowColor(COLORREF cr)
{
    m_crNextRow = cr;
    m_bNextRowColor = true;
}

CString CHtmlLog::FormatRow(const CHtmlRowStyle& style, bool bHeader) const
{
    // An even row count takes m_crEvenRow, an odd one m_crOddRow; a pending SetNextRowColor
    // colours this one row instead.
    COLORREF crBack = m_nRowCount % 2 != 0 ? m_crOddRow : m_crEvenRow;
    if (m_bNextRowColor)
        crBack = m_crNextRow;
    const char* pszTag = bHeader ? "TH" : "TD";
    CString strLine(kRowStart);
    CString strColors = " BGCOLOR=\"";
    AppendColor(strColors, crBack);
    strColors += "\"><FONT SIZE=\"" + std::to_string(style.m_nFontSize) + "\" COLOR=\"";
    AppendColor(strColors, style.m_crFont);
    strColors += "\">";
    // Each cell gets the tag, its width attribute (empty when never set), the shared colours and
    // its escaped text.
    for (const CHtmlCell& cell : m_cells) {
        strLine += '<';
        strLine += pszTag;
        strLine += ' ';
        strLine += cell.m_strWidth;
        strLine += strColors;
        AppendEscaped(strLine, cell.m_strText);
        strLine += "</FONT>";
    }
    strLine += '\n';
    return strLine;
}

bool CHtmlLog::WriteRow(const CHtmlRowStyle& style, bool bHeader)
{
    std::lock_guard<std::mutex> lock(m_cs);
    if (!m_file.IsOpen() || m_bFailed)
        return false;
    CString strLine = FormatRow(style, bHeader);
    // Through WriteHeadBytes, a header row fails once any body row is held or in the file.
    if (bHeader) {
        if (!WriteHeadBytes(strLine))
            return false;
    } else {
        // Rather than hold every row, write out what is held once the cap is
        // reached; the rows still go to the file in their order.
        if (m_nRowBytes + strLine.size() > kMaxRowBytes && !m_arrRows.IsEmpty() && !Flush())
            return false;
        // A row is held even when it alone passes the cap, since a flush needs held rows.
        m_nRowBytes += strLine.size();
        m_arrRows.Add(std::move(strLine));
    }
    // Header rows count too, so a new report's first body row has count 1 and takes the odd
    // colour.
    ++m_nRowCount;
    m_bNextRowColor = false;
    return true;
}

bool CHtmlLog::Flush()
{
    // Takes no lock: WriteRow calls it while holding m_cs, and std::mutex is not recursive.
    if (!m_file.IsOpen() || m_bFailed)
        return false;
    try {
        const std::uint64_t nEnd = m_nBodyOffset + m_nFileRowBytes;
        // The first flush into an existing report cuts its end tags away;
        // Close writes them again below the new rows.
        if (m_file.GetLength() != nEnd)
            m_file.SetLength(nEnd);
        m_file.Seek(static_cast<std::int64_t>(nEnd), SEEK_SET);
        CString strRows;
        strRows.reserve(m_nRowBytes);
        for (const CString& strRow : m_arrRows)
            strRows += strRow;
        m_file.Write(strRows.data(), strRows.size());
        // The counters advance only after the write returns, so after an exception they still
        // describe the file as of the last complete flush.
        m_nFileRowBytes += strRows.size();
        m_nFileRows += static_cast<std::uint64_t>(m_arrRows.GetSize());
        m_arrRows.RemoveAll();
        m_nRowBytes = 0;
    } catch (const CUserException& e) {
        Fail(e.GetErrorMessage());
        return false;
    }
    return true;
}
