// How a report's writer ends: the end of the file and its two comment
// lines, written in place or, when they need more digits, into a new file
// that replaces the old one; after a failure, the file put back as it was.

#include "HtmlLog.h"

#include "HtmlMarkup.h"
#include "HtmlReportLayout.h"
#include "framework/ReplacementFile.h"
#include "framework/TempFile.h"

#include <algorithm>
#include <unistd.h>

using htmlmarkup::CommentLine;
using htmlmarkup::DigitCount;
using htmlreport::kEndOfFile;

bool CHtmlLog::Close()
{
    std::lock_guard<std::mutex> lock(m_cs);
    return CloseLocked();
}

void CHtmlLog::Abandon()
{
    std::lock_guard<std::mutex> lock(m_cs);
    if (!m_file.IsOpen())
        return;
    m_bFailed = true;
    CloseLocked();
}

bool CHtmlLog::CloseLocked()
{
    m_nRowCount = 0;
    m_cells.clear();
    m_nCells = 0;
    if (!m_file.IsOpen())
        return false;
    bool bOk = Flush();
    if (bOk) {
        try {
            m_file.SeekToEnd();
            m_file.Write(kEndOfFile.data(), kEndOfFile.size());
            WriteCommentLines();
            if (m_file.IsOpen()) {
                m_file.Flush();
                m_file.Close();
            }
        } catch (const CUserException& e) {
            Fail(e.GetErrorMessage());
            bOk = false;
        }
    }
    if (!bOk) {
        RollBack();
        m_file.Abort();
    }
    m_nBodyOffset = 0;
    m_arrRows.RemoveAll();
    m_nRowBytes = 0;
    return bOk;
}

void CHtmlLog::WriteCommentLines()
{
    const int nOffsetDigits = std::max(m_nOffsetDigits, DigitCount(m_nBodyOffset));
    const int nCountDigits = std::max(m_nCountDigits, DigitCount(m_nFileRows));
    if (nOffsetDigits > m_nOffsetDigits || nCountDigits > m_nCountDigits) {
        RewriteWithWiderCommentLines(nOffsetDigits, nCountDigits);
        return;
    }
    const CString strLines =
        CommentLine(m_nBodyOffset, m_nOffsetDigits) + CommentLine(m_nFileRows, m_nCountDigits);
    m_file.SeekToBegin();
    m_file.Write(strLines.data(), strLines.size());
}

void CHtmlLog::RewriteWithWiderCommentLines(int nOffsetDigits, int nCountDigits)
{
    // Wider lines move everything after them, which may in turn need
    // another digit for the offset.
    const std::uint64_t nOldPrefix =
        static_cast<std::uint64_t>(m_nOffsetDigits + 4 + m_nCountDigits + 4);
    std::uint64_t nOffset = 0;
    for (;;) {
        const std::uint64_t nNewPrefix =
            static_cast<std::uint64_t>(nOffsetDigits + 4 + nCountDigits + 4);
        nOffset = m_nBodyOffset - nOldPrefix + nNewPrefix;
        if (DigitCount(nOffset) <= nOffsetDigits)
            break;
        nOffsetDigits = DigitCount(nOffset);
    }
    // The new file replaces the old one only when it is complete.
    CReplacementFile file(m_strPath);
    CFileStatus status = file.Open(CReplacementFile::EUse::Descriptor);
    if (status)
        status = file.Write(CommentLine(nOffset, nOffsetDigits) +
                            CommentLine(m_nFileRows, nCountDigits));
    if (status) {
        m_file.Seek(static_cast<std::int64_t>(nOldPrefix), SEEK_SET);
        status = file.CopyFrom(m_file.GetHandle(), m_strPath);
    }
    if (status)
        status = file.Commit(true);
    if (!status)
        throw CUserException(status.GetMessage());
    // A run's own temporary file stays locked under its new bytes, so that
    // no other run takes it for a leftover.
    RelockRegistered(m_strPath);
    // The old file is gone from its name; let go of it.
    m_file.Abort();
    m_nBodyOffset = nOffset;
    m_nOffsetDigits = nOffsetDigits;
    m_nCountDigits = nCountDigits;
}

void CHtmlLog::RollBack() noexcept
{
    if (m_bNewFile) {
        if (m_bCreated) {
            m_file.Abort();
            ::unlink(m_strPath.c_str());
            return;
        }
        try {
            if (m_file.IsOpen())
                m_file.SetLength(0);
        } catch (const CUserException&) {
            // Nothing more can be done for it; the error is already reported.
        }
        return;
    }
    if (!m_file.IsOpen())
        return;
    try {
        m_file.SetLength(m_nOldBodyEnd);
        m_file.Seek(static_cast<std::int64_t>(m_nOldBodyEnd), SEEK_SET);
        m_file.Write(kEndOfFile.data(), kEndOfFile.size());
        m_file.SeekToBegin();
        m_file.Write(m_strOldHead.data(), m_strOldHead.size());
    } catch (const CUserException&) {
        // As above: the first error is the one the user sees.
    }
}
