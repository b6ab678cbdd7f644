#include "HtmlReportLayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

using htmlreport::kEndOfFile;
using htmlreport::kRowStart;

namespace {

constexpr std::size_t kChunk = 1 << 20;

// Reads a comment line with its line feed: "<!", at least nMinDigits
// digits, ">", LF.
bool ParseCommentLine(std::string_view line, int nMinDigits, std::uint64_t& nValue, int& nDigits)
{
    if (line.size() < 4 || line.substr(0, 2) != "<!" || line.substr(line.size() - 2) != ">\n")
        return false;
    const std::string_view digits = line.substr(2, line.size() - 4);
    // Twenty digits could overflow; no real report comes near that.
    if (digits.size() < static_cast<size_t>(nMinDigits) || digits.size() > 19)
        return false;
    std::uint64_t n = 0;
    for (const char ch : digits) {
        if (ch < '0' || ch > '9')
            return false;
        n = n * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    nValue = n;
    nDigits = static_cast<int>(digits.size());
    return true;
}

// The lines from nFrom to nTo that start with kRowStart. nFrom counts as a
// line start.
std::uint64_t CountRows(CFile& file, std::uint64_t nFrom, std::uint64_t nTo)
{
    // Each piece is read with the bytes of a row start beyond it, so that a
    // row start across the border is seen whole.
    std::vector<char> buffer(kChunk + kRowStart.size());
    std::uint64_t nRows = 0;
    bool bLineStart = true;
    for (std::uint64_t nPos = nFrom; nPos < nTo; nPos += kChunk) {
        const size_t nWant =
            static_cast<size_t>(std::min<std::uint64_t>(buffer.size(), nTo - nPos));
        const size_t nGot = file.ReadAt(nPos, buffer.data(), nWant);
        if (nGot != nWant)
            throw CUserException("Cannot read \"" + file.GetFilePath() +
                                 "\": it changed while it was read.");
        const std::string_view bytes(buffer.data(), nGot);
        const size_t nScan = std::min(kChunk, nGot);
        // The start of the line after the next line feed from nAt on.
        const auto nextLine = [&](size_t nAt) {
            const void* pFeed = std::memchr(bytes.data() + nAt, '\n', nScan - nAt);
            return pFeed == nullptr
                ? std::string_view::npos
                : static_cast<size_t>(static_cast<const char*>(pFeed) - bytes.data()) + 1;
        };
        size_t nLine = bLineStart ? 0 : nextLine(0);
        while (nLine != std::string_view::npos && nLine < nScan) {
            if (bytes.substr(nLine, kRowStart.size()) == kRowStart)
                ++nRows;
            nLine = nextLine(nLine);
        }
        bLineStart = nLine == nScan;
    }
    return nRows;
}

// The text of a cell as the writer stored it, its character references
// undone.
CString Unescaped(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    CString strText;
    for (size_t i = 0; i < text.size();) {
        const auto* pRef =
            std::find_if(std::begin(kReferences), std::end(kReferences), [&](const auto& ref) {
                return text.substr(i, ref.first.size()) == ref.first;
            });
        if (pRef != std::end(kReferences)) {
            strText += pRef->second;
            i += pRef->first.size();
        } else {
            strText += text[i++];
        }
    }
    return strText;
}

} // namespace

bool CHtmlReportLayout::ReadCaptions(CFile& file, std::vector<CString>& captions) const
{
    // The head is the title, the table start and the header row: a few
    // kilobytes even for many columns. A larger one is left unread.
    constexpr std::uint64_t kMaxHead = std::uint64_t{16} << 20;
    captions.clear();
    if (m_nOffset > kMaxHead)
        return false;
    CString strHead(static_cast<size_t>(m_nOffset), '\0');
    strHead.resize(file.ReadAt(0, strHead.data(), strHead.size()));
    // A cell's text never holds "<", so the last row start is the header
    // row's, and its cells are "<TH" ... "<FONT" ...">" text "</FONT>".
    const size_t nRow = strHead.rfind(kRowStart);
    if (nRow == CString::npos)
        return false;
    const std::string_view row = std::string_view(strHead).substr(nRow + kRowStart.size());
    for (size_t nCell = row.find("<TH "); nCell != std::string_view::npos;
         nCell = row.find("<TH ", nCell + 1)) {
        const size_t nFont = row.find("<FONT ", nCell);
        const size_t nText = nFont == std::string_view::npos ? nFont : row.find('>', nFont);
        const size_t nEnd = nText == std::string_view::npos ? nText : row.find('<', nText);
        if (nEnd == std::string_view::npos || row.substr(nEnd, 7) != "</FONT>")
            return false;
        captions.push_back(Unescaped(row.substr(nText + 1, nEnd - nText - 1)));
    }
    return !captions.empty();
}

EHtmlReport CHtmlReportLayout::Read(CFile& file, CString& strReason)
{
    const std::uint64_t nLength = file.GetLength();
    // Two comment lines of at most 19 digits each fit in this.
    char head[64];
    const std::string_view start(head, file.ReadAt(0, head, sizeof head));
    const size_t nFirst = start.find('\n');
    const size_t nSecond = nFirst == std::string_view::npos ? nFirst : start.find('\n', nFirst + 1);
    if (nSecond == std::string_view::npos ||
        !ParseCommentLine(start.substr(0, nFirst + 1), htmlreport::kMinOffsetDigits, m_nOffset,
                          m_nOffsetDigits) ||
        !ParseCommentLine(start.substr(nFirst + 1, nSecond - nFirst), htmlreport::kMinCountDigits,
                          m_nCount, m_nCountDigits) ||
        m_nOffset < nSecond + 1 || m_nOffset > nLength) {
        strReason = "the file is not empty and is not an HTML report written by this program";
        return EHtmlReport::NotReport;
    }
    m_strHead.assign(start.substr(0, nSecond + 1));

    // Rows go in before the closing text; anything after it but white space
    // (the line end an editor adds when the user saves the page) would be
    // lost.
    constexpr std::uint64_t kMaxTail = 4096;
    const std::uint64_t nTailFrom = nLength - std::min(nLength - m_nOffset, kMaxTail);
    CString strTail(static_cast<size_t>(nLength - nTailFrom), '\0');
    strTail.resize(file.ReadAt(nTailFrom, strTail.data(), strTail.size()));
    const size_t nKept = strTail.find_last_not_of(" \t\r\n");
    strTail.resize(nKept == CString::npos ? 0 : nKept + 1);
    if (strTail.size() < kEndOfFile.size() ||
        strTail.compare(strTail.size() - kEndOfFile.size(), kEndOfFile.size(), kEndOfFile) != 0) {
        strReason = "it does not end with \"</HTML>\" as a report does (text follows the end of "
                    "the report, or the end is missing)";
        return EHtmlReport::Unsafe;
    }
    m_nBodyEnd = nTailFrom + strTail.size() - kEndOfFile.size();

    const std::uint64_t nRows = CountRows(file, m_nOffset, m_nBodyEnd);
    if (nRows != m_nCount) {
        strReason = "its count line gives " + std::to_string(m_nCount) + ", but its table holds " +
            std::to_string(nRows) + " rows";
        return EHtmlReport::Unsafe;
    }
    if (m_nBodyEnd > m_nOffset) {
        CString strFirst(kRowStart.size(), '\0');
        char chLast = 0;
        strFirst.resize(file.ReadAt(m_nOffset, strFirst.data(), strFirst.size()));
        if (strFirst != kRowStart || file.ReadAt(m_nBodyEnd - 1, &chLast, 1) != 1 ||
            chLast != '\n') {
            strReason = "its table holds text before its first row or after its last one";
            return EHtmlReport::Unsafe;
        }
    }
    return EHtmlReport::Report;
}
