#include "FilePieceSource.h"

#include "AnsiJoiner.h"
#include "TextFileReader.h"
#include "framework/StringUtil.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The bytes read beyond a piece's nominal end, where its last line ends.
constexpr std::uint64_t kLineSlack = std::uint64_t{64} << 10;

} // namespace

CFilePieceSource::CFilePieceSource(CTextFileReader& reader, std::uint64_t nPieceSize)
    : m_reader(reader), m_nPieceSize(std::max<std::uint64_t>(nPieceSize, 1)),
      m_nLength(reader.GetLength())
{
    std::vector<char> block(size_t{64} << 10);
    m_nTextStart = reader.FindTextStart(block, m_strStartError);
    m_nCount = static_cast<size_t>(
        std::max<std::uint64_t>(1, (m_nLength + m_nPieceSize - 1) / m_nPieceSize));
}

bool CFilePieceSource::IsUtf8Text(CString& strError)
{
    const bool bUtf8 = m_reader.IsUtf8Text();
    strError = m_reader.GetError();
    return bUtf8;
}

bool CFilePieceSource::Read(size_t k, bool bUtf8, CPieceText& piece, CPieceBuffers& buffers,
                            CString& strError)
{
    piece.Begin(k, m_nCount);
    if (piece.bPastEnd)
        return true;
    if (!m_strStartError.empty()) {
        strError = m_strStartError;
        return false;
    }
    // The piece's bytes and a little past them, where its last line ends,
    // are read at once.
    const std::uint64_t nNominal = k * m_nPieceSize;
    const std::uint64_t nNextNominal = piece.bLast ? m_nLength : (k + 1) * m_nPieceSize;
    const std::uint64_t nReadEnd = std::min(m_nLength, nNextNominal + kLineSlack);
    std::string_view bytes;
    std::shared_ptr<const void> pBytes;
    if (!m_reader.ReadRange(nNominal, nReadEnd, bytes, pBytes, strError))
        return false;
    // The loaded text starts after the file's leading line ends.
    const std::uint64_t nStart =
        std::max(m_nTextStart, PieceStartIn(bytes, nNominal, nNominal, buffers, strError));
    const std::uint64_t nEnd = piece.bLast
        ? m_nLength
        : std::max(m_nTextStart, PieceStartIn(bytes, nNominal, nNextNominal, buffers, strError));
    if (!strError.empty())
        return false;
    std::string_view raw;
    if (nEnd > nStart) {
        // A piece that ends past the bytes read (a long line) is read again.
        std::uint64_t nFrom = nNominal;
        if (nEnd > nNominal + bytes.size()) {
            if (!m_reader.ReadRange(nStart, nEnd, bytes, pBytes, strError))
                return false;
            nFrom = nStart;
        }
        raw = bytes.substr(static_cast<size_t>(nStart - nFrom), static_cast<size_t>(nEnd - nStart));
    }
    if (JoinBytes(raw, nStart == 0, bUtf8, piece.strOwned, piece.bAscii)) {
        piece.pShared = std::move(pBytes);
        piece.text = raw;
    } else {
        piece.text = piece.strOwned;
    }
    // The CR LF that closes the joined text goes to the last piece, and to
    // one before it that already reaches the end of the file: the one that
    // holds a last line without a line end, when a later nominal start fell
    // inside that line.
    const std::string_view text = piece.text;
    const bool bOpenEnd = nEnd == m_nLength && !text.empty() &&
        (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0);
    if (piece.bLast || bOpenEnd)
        piece.CloseText();
    return true;
}

std::uint64_t CFilePieceSource::PieceStartIn(std::string_view bytes, std::uint64_t nFrom,
                                             std::uint64_t nNominal, CPieceBuffers& buffers,
                                             CString& strError)
{
    if (nNominal == 0)
        return 0;
    const auto nAt = static_cast<size_t>(nNominal - nFrom);
    const char* const p = bytes.data();
    const char* const pEnd = p + bytes.size();
    const char* const pBreak = nAt < bytes.size() ? str::FindLineEnd(p + nAt, pEnd) : pEnd;
    // A line end found with the byte after it read tells where the piece
    // starts; else the file is searched.
    if (pBreak == pEnd || (*pBreak == '\r' && pBreak + 1 == pEnd))
        return FilePieceStart(nNominal, buffers, strError);
    const auto nBreak = nFrom + static_cast<std::uint64_t>(pBreak - p);
    if (*pBreak == '\r' && pBreak + 1 < pEnd && pBreak[1] == '\n')
        return nBreak + 2;
    return nBreak + 1;
}

// A line longer than a piece holds the nominal starts of several pieces,
// which all begin after it: the last such line is remembered, so that it is
// searched once and not once per piece.
std::uint64_t CFilePieceSource::FilePieceStart(std::uint64_t nNominal, CPieceBuffers& buffers,
                                               CString& strError)
{
    {
        const std::lock_guard<std::mutex> lock(m_longLineMutex);
        if (nNominal >= m_nLongLineFrom && nNominal < m_nLongLineEnd)
            return m_nLongLineEnd;
    }
    const std::uint64_t nStart = m_reader.FindPieceStart(nNominal, buffers.block, strError);
    if (strError.empty() && nStart - nNominal > m_nPieceSize) {
        const std::lock_guard<std::mutex> lock(m_longLineMutex);
        m_nLongLineFrom = nNominal;
        m_nLongLineEnd = nStart;
    }
    return nStart;
}
