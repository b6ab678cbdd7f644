/*
 * Opens one text file, records its device, inode and (for a regular file) its size, refuses a
 * regular file over the cap, and then reads a possible byte-order mark to fix the encoding. Bytes
 * flow from a 64 KB buffer that FillBuffer refills, through ReadByte, which first serves a
 * pushed-back character or a pending byte. ReadChar decodes UTF-16 or UTF-8 on top of ReadByte,
 * NextChar picks between the two by encoding, and ReadLine builds lines and pushes back the
 * character that stopped each one. A failure sets m_strError and m_bReadFailed, and m_bEOF ends
 * the character and line reads. For a file without a mark, AnsiIsUtf8 scans the whole file once
 * with positional reads, leaving the buffered position alone, to choose between UTF-8 and
 * Windows-1252.
 */
#include "TextFileReader.h"

#include "framework/Messages.h"
#include "framework/StringUtil.h"
#include "framework/TestHook.h"
#include "framework/WorkProgress.h"

#include <sys/stat.h>
#include <vector>

namespace {
// The replacement character U+FFFD, given for a malformed UTF-8 sequence, an unpaired UTF-16
// surrogate, or an overlong or out-of-range code point.
constexpr char32_t kReplacement = 0xFFFD;
}

CTextFileReader::CTextFileReader(const CString& strPath, const CReadLimits& limits,
                                 const CString& strName)
    : m_strPath(strPath), m_strName(strName.empty() ? strPath : strName), m_limits(limits),
      m_byBuffer(static_cast<size_t>(kBufferSize))
{
    CString strReason;
    const unsigned nFlags = CFile::modeRead | CFile::shareDenyWrite |
        (limits.bRegularOnly ? unsigned{CFile::modeRegularOnly} : 0U);
    // A failed open leaves the reader closed and at its end, so ReadByte returns false at once and
    // ReadAll returns false.
    if (!m_file.Open(strPath, nFlags, &strReason)) {
        m_strError = msg::CannotOpen(m_strName, strReason);
        m_bEOF = true;
        return;
    }
    struct stat st
    {};
    // Device and inode feed IsSameFile. Only a regular file's size is kept, so a pipe or device
    // keeps m_nOpenSize at 0, which turns off the early-end checks and reports a progress total of
    // 0.
    if (::fstat(m_file.GetHandle(), &st) == 0) {
        m_nDevice = static_cast<std::uint64_t>(st.st_dev);
        m_nInode = static_cast<std::uint64_t>(st.st_ino);
        if (S_ISREG(st.st_mode))
            m_nOpenSize = static_cast<std::uint64_t>(st.st_size);
    }
    // A regular file over the cap is refused before a byte of it is read.
    if (RefusesRead(m_nOpenSize, m_nOpenSize, false)) {
        // Abort closes the file, so IsOpen turns false while the too-long message set by
        // RefusesRead stays for GetError.
        m_file.Abort();
        m_bEOF = true;
        return;
    }
    // Runs last because it reads through the buffer, which needs the open file and m_nOpenSize for
    // its checks.
    DetectEncoding();
}

bool CTextFileReader::IsSameFile(const CTextFileReader& other) const
{
    return m_file.IsOpen() && other.m_file.IsOpen() && m_nDevice == other.m_nDevice &&
        m_nInode == other.m_nInode;
}

CString CTextFileReader::ErrorText(const CFileException& e) const
{
    // The file's own layer names the file by its path.
    CString strError = e.GetErrorMessage();
    // The path is replaced by the name wherever it appears, and only when a separate name was
    // given.
    if (m_strName != m_strPath)
        str::ReplaceAll(strError, m_strPath, m_strName);
    return strError;
}

CString CTextFileReader::ChangedText(const CString& strPath)
{
    return msg::CannotRead(strPath, "the file changed while it was read");
}

CString CTextFileReader::TooLongText(const CString& strPath, const CReadLimits& limits)
{
    // The cap is shown in whole megabytes, rounded down: kTemplateLimits gives "the template is
    // longer than 64 MB", since (64 << 20) >> 20 = 64.
    return msg::CannotRead(strPath,
                           CString(limits.pszWhat) + " is longer than " +
                               std::to_string(limits.nMaxBytes >> 20) + " MB");
}

bool CTextFileReader::RefusesRead(std::uint64_t nRead, std::uint64_t nEnd, bool bAtEnd)
{
    // The cap check comes first and needs only nRead; the early-end check runs only with bAtEnd.
    // Example: a file opened at 1000 bytes whose end is found at 900 gets the changed-file
    // message. Either refusal marks the read failed.
    if (m_limits.nMaxBytes != 0 && nRead > m_limits.nMaxBytes) {
        m_strError = TooLongText(m_strName, m_limits);
    } else if (bAtEnd && EndsEarly(nEnd)) {
        m_strError = ChangedText(m_strName);
    } else {
        return false;
    }
    m_bReadFailed = true;
    return true;
}

CTextFileReader::~CTextFileReader() { CTextFileReader::Close(); }

void CTextFileReader::Close() { m_file.Abort(); }

std::uint64_t CTextFileReader::GetLength() const
{
    if (!m_file.IsOpen())
        return 0;
    std::uint64_t nLength = 0;
    try {
        nLength = m_file.GetLength();
    } catch (const CFileException&) {
        return 0;
    }
    // UTF-16 halves the byte count to a count of code units, mark included: a 10-byte file gives
    // 5.
    if (m_nEncoding == UTF16_BE || m_nEncoding == UTF16_LE)
        nLength /= 2;
    return nLength;
}

bool CTextFileReader::FillBuffer()
{
    size_t nRead = 0;
    try {
        nRead = m_file.Read(m_byBuffer.data(), m_byBuffer.size());
        m_nFilled += nRead;
        // On a cancel StopsAt has already emptied the buffer and set EOF, so this returns false
        // with no error.
        if (StopsAt(m_nFilled))
            return false;
        // A zero read is the end of the file and is checked for coming early; a block that brings
        // the total over the cap is dropped, so the read ends with the too-long error instead of
        // handing out those bytes.
        if ((nRead == 0 && EndedEarly()) || RefusesRead(m_nFilled, m_nFilled, false))
            nRead = 0;
    } catch (const CFileException& e) {
        m_strError = ErrorText(e);
        m_bReadFailed = true;
        nRead = 0;
    }
    m_nBufCount = static_cast<int>(nRead);
    return nRead > 0;
}

bool CTextFileReader::StopsAt(std::uint64_t nRead)
{
    CWorkProgress* pProgress = m_limits.pProgress;
    if (pProgress == nullptr)
        return false;
    if (pProgress->IsCancelled()) {
        // A cancelled read fails with an empty error: the message is cleared while the failure
        // flag is set.
        m_strError.clear();
        m_bReadFailed = true;
        m_bEOF = true;
        m_nBufCount = 0;
        return true;
    }
    pProgress->SetTotal(m_nOpenSize);
    pProgress->SetDone(nRead);
    return false;
}

bool CTextFileReader::EndedEarly()
{
    // Once, at the end of the file: the position tells whether the end came
    // early. (A file that is not regular has no size to hold it to.)
    if (m_nOpenSize == 0 || m_bReadFailed)
        return false;
    try {
        // nRead 0 skips the cap check; the current position is where the end was found. Example: a
        // file opened at 5000 bytes whose reads end at 4096 is refused as changed.
        return RefusesRead(0, m_file.Seek(0, SEEK_CUR), true);
    } catch (const CFileException& e) {
        m_strError = ErrorText(e);
        m_bReadFailed = true;
    }
    // A failed Seek also counts as an early end, with the seek's message.
    return true;
}

bool CTextFileReader::ReadByte(unsigned char& by)
{
    // A pushed-back character and a pending byte were both taken from the buffer earlier, so they
    // are served before it.
    if (m_bPushedBack) {
        m_bPushedBack = false;
        by = static_cast<unsigned char>(m_chPushedBack & 0xFF);
        return true;
    }
    if (m_bPendingByte) {
        m_bPendingByte = false;
        by = m_byPending;
        return true;
    }
    if (!m_file.IsOpen()) {
        m_bEOF = true;
        by = 0;
        return false;
    }
    // -1 means nothing is buffered yet, and kBufferSize - 1 means a full buffer is used up; either
    // way the next byte needs a refill.
    if (m_nBufPos == -1 || m_nBufPos == kBufferSize - 1) {
        if (!FillBuffer()) {
            m_nBufPos = -1;
            m_bEOF = true;
            by = 0;
            return false;
        }
        m_nBufPos = 0;
    } else {
        ++m_nBufPos;
        // Past the bytes of a short buffer the last fill reached the end. Example: a 100-byte file
        // fills 100 bytes; the 101st call moves to 100 and ends here, and EndedEarly checks
        // position 100 against the size at open.
        if (m_nBufPos >= m_nBufCount) {
            m_nBufPos = m_nBufCount;
            if (m_nBufCount < kBufferSize)
                EndedEarly();
            m_bEOF = true;
            by = 0;
            return false;
        }
    }
    by = m_byBuffer[static_cast<size_t>(m_nBufPos)];
    // Tells ReadAll that the text has been started, which rules out its whole-file path.
    m_bConsumed = true;
    return true;
}

void CTextFileReader::Rewind()
{
    try {
        m_file.SeekToBegin();
    } catch (const CFileException& e) {
        m_strError = ErrorText(e);
        m_bReadFailed = true;
    }
    // The stashes and the buffer are dropped so the next ReadByte refills from offset 0; m_nFilled
    // restarts the cap and progress counts, and m_bConsumed clears so ReadAll may still take its
    // whole-file path.
    m_bPushedBack = false;
    m_bPendingByte = false;
    m_bPendingUnit = false;
    m_nBufPos = -1;
    m_nBufCount = 0;
    m_nFilled = 0;
    m_bEOF = false;
    m_bConsumed = false;
}

CTextFileReader::EEncoding CTextFileReader::EncodingOfMark(std::string_view head)
{
    // Bytes past the end read as 0, which begins no mark, so a one-byte head or "\xEF\xBB" alone
    // gives ANSI.
    const auto byteAt = [&](size_t i) {
        return i < head.size() ? static_cast<unsigned char>(head[i]) : 0u;
    };
    if (byteAt(0) == 0xFF && byteAt(1) == 0xFE)
        return UTF16_LE;
    if (byteAt(0) == 0xFE && byteAt(1) == 0xFF)
        return UTF16_BE;
    if (byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF)
        return UTF8;
    return ANSI;
}

void CTextFileReader::DetectEncoding()
{
    // No byte past a mark is read: a text with a mark is then never read
    // again from its start, which a pipe could not be.
    char head[3] = {};
    size_t nRead = 0;
    unsigned char by = 0;
    // Two bytes are enough to tell a UTF-16 mark; the third is read only when the first two begin
    // the UTF-8 mark.
    while (nRead < 2 && ReadByte(by))
        head[nRead++] = static_cast<char>(by);
    if (std::string_view(head, nRead) == "\xEF\xBB" && ReadByte(by))
        head[nRead++] = static_cast<char>(by);
    // For a marked file the mark stays consumed, so reading starts right after it.
    m_nEncoding = EncodingOfMark(std::string_view(head, nRead));
    // Without a mark those bytes are text, so reading goes back to offset 0.
    if (m_nEncoding == ANSI)
        Rewind();
}

bool CTextFileReader::AnsiIsUtf8()
{
    if (m_nAnsiIsUtf8 < 0) {
        // Without a mark the whole file decides: well-formed UTF-8 is taken
        // as it is, anything else is Windows-1252.
        str::CUtf8Validator validator;
        // Reads by offset into its own 128 KB block, so the buffer and position of ReadByte are
        // untouched and the scan can run in the middle of a line.
        std::vector<unsigned char> block(size_t{128} << 10);
        std::uint64_t nOffset = 0;
        try {
            for (;;) {
                const size_t n = m_file.ReadAt(nOffset, block.data(), block.size());
                // At the end the offset reached is held to the size at open; a shorter file sets
                // the changed-file error, and the verdict is still taken from what was fed.
                if (n == 0 && RefusesRead(0, nOffset, true))
                    break;
                // Once the validator is broken no later bytes can make the text valid, so reading
                // stops early.
                if (n == 0 || validator.IsBroken())
                    break;
                validator.Feed(block.data(), n);
                nOffset += n;
            }
        } catch (const CFileException& e) {
            m_strError = ErrorText(e);
            m_bReadFailed = true;
        }
        // A read error also lands here, with the verdict on the bytes fed so far; the result is
        // cached either way.
        m_nAnsiIsUtf8 = validator.IsValid() ? 1 : 0;
    }
    return m_nAnsiIsUtf8 == 1;
}

bool CTextFileReader::ReadUnit(char16_t& unit)
{
    // A unit left over by an unpaired high surrogate is served first.
    if (m_bPendingUnit) {
        m_bPendingUnit = false;
        unit = m_unitPending;
        return true;
    }
    unsigned char by0 = 0;
    unsigned char by1 = 0;
    ReadByte(by0);
    if (m_bEOF)
        return false;
    // An odd last byte is dropped: this read hits the end and no unit is given.
    ReadByte(by1);
    if (m_bEOF)
        return false;
    // Little-endian puts the first byte low: bytes 41 00 give 0x0041, while big-endian reads them
    // as 0x4100.
    if (m_nEncoding == UTF16_LE)
        unit = static_cast<char16_t>(by0 | (by1 << 8));
    else
        unit = static_cast<char16_t>((by0 << 8) | by1);
    return true;
}

bool CTextFileReader::ReadChar(char32_t& ch)
{
    if (m_bPushedBack) {
        m_bPushedBack = false;
        ch = m_chPushedBack;
        return true;
    }
    if (m_nEncoding == UTF16_LE || m_nEncoding == UTF16_BE) {
        char16_t unit = 0;
        if (!ReadUnit(unit)) {
            ch = 0;
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            char16_t low = 0;
            // A high surrogate at the very end of the file gives no character.
            if (!ReadUnit(low)) {
                ch = 0;
                return false;
            }
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                ch = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
                return true;
            }
            // The unit that did not pair is kept, since it may begin the next character.
            m_bPendingUnit = true;
            m_unitPending = low;
            ch = kReplacement;
            return true;
        }
        // A low surrogate with no high one before it is malformed.
        ch = (unit >= 0xDC00 && unit <= 0xDFFF) ? kReplacement : unit;
        return true;
    }
    unsigned char b0 = 0;
    ReadByte(b0);
    if (m_bEOF) {
        ch = 0;
        return false;
    }
    if (b0 < 0x80) {
        ch = b0;
        return true;
    }
    int nMore = 0;
    char32_t value = 0;
    // 110xxxxx takes one continuation byte, 1110xxxx two and 11110xxx three; the lead's own bits
    // start the value.
    if ((b0 & 0xE0) == 0xC0) {
        nMore = 1;
        value = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        nMore = 2;
        value = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        nMore = 3;
        value = b0 & 0x07;
    } else {
        // A continuation byte or a byte from F8 up as a lead is replaced, one byte each.
        ch = kReplacement;
        return true;
    }
    for (int i = 0; i < nMore; ++i) {
        unsigned char by = 0;
        ReadByte(by);
        // A sequence cut off by the end of the file gives no character.
        if (m_bEOF) {
            ch = 0;
            return false;
        }
        if ((by & 0xC0) != 0x80) {
            // Not a continuation: the sequence is malformed, and this byte
            // begins the next character.
            m_bPendingByte = true;
            m_byPending = by;
            ch = kReplacement;
            return true;
        }
        // Each continuation adds its low six bits: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (by & 0x3F);
    }
    // A value that fits a shorter sequence is overlong: C0 80 decodes to 0 with one continuation,
    // below 0x80, so it is replaced; F4 90 80 80 gives 0x110000, above 0x10FFFF, and is replaced
    // too.
    const bool bOverlong = (nMore == 1 && value < 0x80) || (nMore == 2 && value < 0x800) ||
        (nMore == 3 && value < 0x10000);
    ch = (bOverlong || value > 0x10FFFF) ? kReplacement : value;
    return true;
}

char32_t CTextFileReader::NextChar()
{
    // In ANSI mode the raw byte, 0 to 255, is the character, and AppendChar maps it later. At the
    // end both paths give 0, so callers test m_bEOF rather than the value.
    if (m_nEncoding == ANSI) {
        unsigned char by = 0;
        ReadByte(by);
        return by;
    }
    char32_t ch = 0;
    ReadChar(ch);
    return ch;
}

void CTextFileReader::PushBack(char32_t ch)
{
    // A single slot: a second push before a read replaces the first.
    m_bPushedBack = true;
    m_chPushedBack = ch;
}

void CTextFileReader::AppendChar(CString& strLine, char32_t ch)
{
    if (m_nEncoding == ANSI) {
        // Bytes below 0x80 read the same both ways; the first byte from 0x80 up triggers the
        // whole-file scan of AnsiIsUtf8.
        if (ch < 0x80 || AnsiIsUtf8())
            strLine.push_back(static_cast<char>(ch));
        else
            str::AppendUtf8(strLine, str::Cp1252ToUnicode(static_cast<unsigned char>(ch)));
        return;
    }
    str::AppendUtf8(strLine, ch);
}

bool CTextFileReader::ReadLine(CString& strLine)
{
    strLine.clear();
    // The line end that stopped the previous line comes back here as the pushed-back character,
    // and exactly one CR, LF or CR LF is skipped, so "a\n\nb" yields "a", "" and "b".
    char32_t ch = NextChar();
    if (ch == '\r') {
        ch = NextChar();
        if (ch == '\n')
            ch = NextChar();
    } else if (ch == '\n') {
        ch = NextChar();
    }
    // A text that ends on a line end gives no empty last line.
    if (m_bEOF)
        return false;
    while (!m_bEOF && ch != '\r' && ch != '\n') {
        AppendChar(strLine, ch);
        // Only a UTF-8 file without a mark, with nothing stashed ahead of the buffer and a current
        // buffered byte, takes this path.
        if (m_nEncoding == ANSI && AnsiIsUtf8() && !m_bPushedBack && !m_bPendingByte &&
            m_nBufPos >= 0) {
            // Take the rest of the line straight from the buffer.
            const unsigned char* pStart = m_byBuffer.data() + m_nBufPos + 1;
            const unsigned char* pEnd = m_byBuffer.data() + m_nBufCount;
            const unsigned char* p = pStart;
            while (p < pEnd && *p != '\r' && *p != '\n')
                ++p;
            strLine.append(reinterpret_cast<const char*>(pStart), static_cast<size_t>(p - pStart));
            // m_nBufPos ends on the last copied byte, so the next NextChar returns the line end or
            // refills the buffer.
            m_nBufPos += static_cast<int>(p - pStart);
        }
        ch = NextChar();
    }
    // The stopping CR or LF (0 at the end) is pushed back for the next call to skip.
    PushBack(ch);
    return true;
}
