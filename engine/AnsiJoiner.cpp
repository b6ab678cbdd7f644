/*
 * Turns raw bytes of a file without a byte-order mark into joined text, where each line end
 * becomes the separator. State carried between Feed calls covers a CR that ends one block and the
 * file's first line end. Append copies UTF-8 unchanged, or maps bytes from 0x80 up through
 * Windows-1252 into UTF-8. JoinBytes runs one joiner with CR LF over a whole range, unless the
 * bytes already are their own joined text.
 */
#include "AnsiJoiner.h"

#include "framework/StringUtil.h"

void CAnsiJoiner::Feed(CString& strOut, const char* pData, size_t nCount)
{
    const char* p = pData;
    const char* const pEnd = pData + nCount;
    // The previous block ended in CR and has already written its separator, so an LF here is part
    // of that line end.
    if (p < pEnd && m_bAfterCr) {
        m_bAfterCr = false;
        if (*p == '\n')
            ++p;
    }
    // The file's first line end is dropped. A lone CR at the end of the first block sets
    // m_bAfterCr, so an LF that starts the next block is dropped too.
    if (m_bAtStart && p < pEnd) {
        m_bAtStart = false;
        if (*p == '\r') {
            m_bAfterCr = true;
            ++p;
            if (p < pEnd && *p == '\n') {
                m_bAfterCr = false;
                ++p;
            }
        } else if (*p == '\n') {
            ++p;
        }
    }
    // Bytes are copied in runs. Where the separator is CR LF and the
    // text UTF-8, a CR LF line end stays inside the run, so a file that
    // already has CR LF line ends is copied in one piece per block.
    const bool bKeepCrLf = m_bUtf8 && m_strSep == "\r\n";
    const char* pRun = p;
    while (p < pEnd) {
        const char* pBreak = str::FindLineEnd(p, pEnd);
        if (pBreak == pEnd)
            break;
        if (*pBreak == '\r') {
            // A CR that is the block's last byte gets its separator now, and m_bAfterCr makes the
            // next block skip a following LF.
            if (pBreak + 1 == pEnd) {
                Append(strOut, pRun, pBreak);
                strOut.append(m_strSep);
                m_bAfterCr = true;
                pRun = pEnd;
                break;
            }
            if (pBreak[1] == '\n') {
                p = pBreak + 2;
                // The CR LF stays in the current run, because pRun does not move. "a\r\nb" is then
                // copied as one run.
                if (bKeepCrLf)
                    continue;
            } else {
                p = pBreak + 1;
            }
        } else {
            p = pBreak + 1;
        }
        Append(strOut, pRun, pBreak);
        strOut.append(m_strSep);
        pRun = p;
    }
    Append(strOut, pRun, pEnd);
}

void CAnsiJoiner::Append(CString& strOut, const char* p, const char* pEnd) const
{
    if (m_bUtf8) {
        strOut.append(p, static_cast<size_t>(pEnd - p));
        return;
    }
    for (; p < pEnd; ++p) {
        const auto by = static_cast<unsigned char>(*p);
        if (by < 0x80)
            strOut.push_back(static_cast<char>(by));
        else
            str::AppendUtf8(strOut, str::Cp1252ToUnicode(by));
    }
}

bool IsJoinedAlready(std::string_view raw, bool bFileStart, bool& bAscii)
{
    // A leading line end is dropped from the joined text, so the bytes cannot be their own text;
    // only bAscii is worked out.
    if (bFileStart && !raw.empty() && (raw[0] == '\r' || raw[0] == '\n')) {
        bAscii = str::AsciiRunLength(reinterpret_cast<const unsigned char*>(raw.data()),
                                     raw.size()) == raw.size();
        return false;
    }
    return str::LineEndsAreCrLf(raw, &bAscii);
}

bool JoinBytes(std::string_view raw, bool bFileStart, bool bUtf8, CString& strOut, bool& bAscii)
{
    if (!bUtf8) {
        bAscii = str::AsciiRunLength(reinterpret_cast<const unsigned char*>(raw.data()),
                                     raw.size()) == raw.size();
    } else if (IsJoinedAlready(raw, bFileStart, bAscii)) {
        return true;
    }
    CAnsiJoiner joiner("\r\n", bUtf8, bFileStart);
    strOut.clear();
    // The extra eighth, plus 16 bytes, leaves room for LF or CR line ends that grow to CR LF.
    strOut.reserve(raw.size() + raw.size() / 8 + 16);
    joiner.Feed(strOut, raw.data(), raw.size());
    return false;
}
