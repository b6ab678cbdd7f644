/*
 * Implements the text helpers of the reference walks: ASCII white space and trimming, replacement,
 * placeholder search and scanset reading. CustomSet is built from FirstPlaceholder and ReplaceAll.
 */
#include "ReferenceText.h"

// The text operations the plain references share, written from the rules
// with no thought for speed; nothing of the engine is used.

namespace reference {

namespace {

const size_t npos = std::string::npos;

} // namespace

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& text)
{
    size_t nFirst = 0;
    size_t nEnd = text.size();
    while (nFirst < nEnd && IsWhite(text[nFirst]))
        ++nFirst;
    while (nEnd > nFirst && IsWhite(text[nEnd - 1]))
        --nEnd;
    return text.substr(nFirst, nEnd - nFirst);
}

void ReplaceAll(std::string& text, const std::string& strOld, const std::string& strNew)
{
    if (strOld.empty())
        return;
    // Example: "aaa" with "a" replaced by "aa" gives "aaaaaa" and stops, because each search
    // starts after the inserted text.
    for (size_t nAt = text.find(strOld); nAt != npos; nAt = text.find(strOld, nAt + strNew.size()))
        text.replace(nAt, strOld.size(), strNew);
}

bool FirstPlaceholder(const std::string& text, const std::string& strStart,
                      const std::string& strEnd, std::string& strOut)
{
    const size_t p = text.find(strStart);
    const size_t q = text.find(strEnd);
    // Example: "$$} {$$x$$}" gives false for "{$$" and "$$}", because the first end tag lies
    // before the first start tag.
    if (p == npos || q == npos || q <= p)
        return false;
    strOut = text.substr(p, q - p + strEnd.size());
    return true;
}

std::string CustomSet(const std::string& ph)
{
    std::string strSet;
    if (!FirstPlaceholder(ph, "{$$", "$$}", strSet))
        return {};
    ReplaceAll(strSet, "{$$", "");
    ReplaceAll(strSet, "$$}", "");
    return strSet;
}

bool ReadSet(const std::string& pattern, size_t p, bool bMember[256])
{
    bool bListed[256] = {};
    bool bNegate = false;
    if (p < pattern.size() && pattern[p] == '^') {
        bNegate = true;
        ++p;
    }
    int nPrevious = -1; // none
    // A "]" right after the opening, or right after "^", is a member of the set and does not close
    // it.
    if (p < pattern.size() && pattern[p] == ']') {
        bListed[static_cast<unsigned char>(']')] = true;
        nPrevious = ']';
        ++p;
    }
    for (;;) {
        if (p >= pattern.size())
            return false;
        const int c = static_cast<unsigned char>(pattern[p]);
        if (c == ']')
            break;
        // A "-" makes a range only between a listed byte and a byte that is not the closing "]".
        // Either order works, so "z-a" lists the same bytes as "a-z". After a range, "-" is
        // literal again: "a-c-e" lists a to c, "-" and e.
        const bool bRange =
            c == '-' && nPrevious >= 0 && p + 1 < pattern.size() && pattern[p + 1] != ']';
        if (bRange) {
            const int nOther = static_cast<unsigned char>(pattern[p + 1]);
            const int nLow = nPrevious < nOther ? nPrevious : nOther;
            const int nHigh = nPrevious < nOther ? nOther : nPrevious;
            for (int b = nLow; b <= nHigh; ++b)
                bListed[b] = true;
            nPrevious = -1;
            p += 2;
        } else {
            bListed[c] = true;
            nPrevious = c;
            ++p;
        }
    }
    // "^" inverts the whole table, bytes 128 to 255 included.
    for (int b = 0; b < 256; ++b)
        bMember[b] = bListed[b] != bNegate;
    return true;
}

} // namespace reference
