// UTF-8: its sequences decoded, the checks of well-formedness (in one text
// or in pieces), the repair of what is not well-formed, and text as a JSON
// string, which is repaired UTF-8 with escapes.
//
// The JSON string is here, beside Utf8SequenceLength, because the compiler
// then knows which registers that call leaves alone and keeps the loop's
// values in them: from a source of its own the loop stores one per byte,
// and a million rows of JSON cost 6% more instructions in it.

#include "StringUtil.h"

#include "StringUtilInline.h"

namespace str {

namespace {

// What the first byte of a UTF-8 sequence says: the length of the
// sequence (0 when the byte starts none, ASCII included) and the range of
// its second byte, which depends on the first; every later byte is 80..BF.
struct CUtf8Lead
{
    size_t nLength = 0;
    unsigned char byLo = 0x80;
    unsigned char byHi = 0xBF;
};

CUtf8Lead Utf8Lead(unsigned char b0)
{
    // The well-formed byte sequences of Unicode Table 3-7, by first byte.
    struct CLeadRange
    {
        unsigned char byFirst;
        unsigned char byLast;
        CUtf8Lead lead;
    };
    static constexpr CLeadRange kLeads[] = {
        {0xC2, 0xDF, {2, 0x80, 0xBF}}, {0xE0, 0xE0, {3, 0xA0, 0xBF}}, {0xE1, 0xEC, {3, 0x80, 0xBF}},
        {0xED, 0xED, {3, 0x80, 0x9F}}, {0xEE, 0xEF, {3, 0x80, 0xBF}}, {0xF0, 0xF0, {4, 0x90, 0xBF}},
        {0xF1, 0xF3, {4, 0x80, 0xBF}}, {0xF4, 0xF4, {4, 0x80, 0x8F}},
    };
    for (const CLeadRange& range : kLeads) {
        if (b0 >= range.byFirst && b0 <= range.byLast)
            return range.lead;
    }
    return {};
}

} // namespace

size_t Utf8SequenceLength(std::string_view text, size_t nPos)
{
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byteAt(nPos);
    if (b0 < 0x80)
        return 1;
    const CUtf8Lead lead = Utf8Lead(b0);
    if (lead.nLength == 0 || nPos + lead.nLength > text.size())
        return 0;
    const unsigned char b1 = byteAt(nPos + 1);
    if (b1 < lead.byLo || b1 > lead.byHi)
        return 0;
    for (size_t i = 2; i < lead.nLength; ++i) {
        const unsigned char b = byteAt(nPos + i);
        if (b < 0x80 || b > 0xBF)
            return 0;
    }
    return lead.nLength;
}

char32_t DecodeUtf8(std::string_view text, size_t nPos, size_t& nLength)
{
    nLength = Utf8SequenceLength(text, nPos);
    if (nLength <= 1)
        return nLength == 1 ? static_cast<unsigned char>(text[nPos]) : 0;
    static const unsigned char kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t ch = static_cast<unsigned char>(text[nPos]) & kLeadMask[nLength];
    for (size_t i = 1; i < nLength; ++i)
        ch = (ch << 6) | (static_cast<unsigned char>(text[nPos + i]) & 0x3Fu);
    return ch;
}

bool IsValidUtf8(std::string_view text)
{
    size_t nPos = 0;
    while (nPos < text.size()) {
        nPos += inl::AsciiRunLength(reinterpret_cast<const unsigned char*>(text.data()) + nPos,
                                    text.size() - nPos);
        if (nPos >= text.size())
            break;
        const size_t nLen = Utf8SequenceLength(text, nPos);
        if (nLen == 0)
            return false;
        nPos += nLen;
    }
    return true;
}

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t nLength = 0;
        const char32_t ch = DecodeUtf8(text, i, nLength);
        if (nLength == 0) {
            units.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += nLength;
        if (ch < 0x10000) {
            units.push_back(static_cast<char16_t>(ch));
        } else {
            units.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

void BlankControlAndInvalid(CString& text)
{
    size_t nPos = 0;
    while (nPos < text.size()) {
        const unsigned char ch = static_cast<unsigned char>(text[nPos]);
        if (ch < 0x80) {
            if (ch < 0x20 || ch == 0x7F)
                text[nPos] = ' ';
            ++nPos;
            continue;
        }
        const size_t nLen = Utf8SequenceLength(text, nPos);
        if (nLen == 0) {
            text[nPos] = ' ';
            ++nPos;
        } else {
            nPos += nLen;
        }
    }
}

size_t IllFormedLength(std::string_view text, size_t nPos)
{
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const CUtf8Lead lead = Utf8Lead(byteAt(nPos));
    if (lead.nLength == 0)
        return 1;
    unsigned char lo = lead.byLo;
    unsigned char hi = lead.byHi;
    size_t n = 1;
    while (n < lead.nLength && nPos + n < text.size()) {
        const unsigned char b = byteAt(nPos + n);
        if (b < lo || b > hi)
            break;
        lo = 0x80;
        hi = 0xBF;
        ++n;
    }
    return n;
}

void AppendRepaired(CString& strOut, std::string_view text)
{
    const auto* pBytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t nRun = 0; // where the bytes not yet appended start
    size_t nPos = 0;
    while (nPos < text.size()) {
        nPos += inl::AsciiRunLength(pBytes + nPos, text.size() - nPos);
        if (nPos >= text.size())
            break;
        const size_t nLen = Utf8SequenceLength(text, nPos);
        if (nLen > 0) {
            nPos += nLen;
            continue;
        }
        strOut.append(text.substr(nRun, nPos - nRun));
        strOut.append(kReplacement);
        nPos += IllFormedLength(text, nPos);
        nRun = nPos;
    }
    strOut.append(text.substr(nRun));
}

CString Repaired(std::string_view text)
{
    CString strOut;
    strOut.reserve(text.size());
    AppendRepaired(strOut, text);
    return strOut;
}

namespace {

// The bytes that end a run of bytes copied as they are.
bool IsSpecial(unsigned char by) { return by < 0x20 || by == '"' || by == '\\' || by >= 0x80; }

void AppendEscape(CString& strOut, unsigned char by)
{
    static const char kHex[] = "0123456789abcdef";
    switch (by) {
    case '"':
        strOut += "\\\"";
        return;
    case '\\':
        strOut += "\\\\";
        return;
    case '\b':
        strOut += "\\b";
        return;
    case '\f':
        strOut += "\\f";
        return;
    case '\n':
        strOut += "\\n";
        return;
    case '\r':
        strOut += "\\r";
        return;
    case '\t':
        strOut += "\\t";
        return;
    default:
        strOut += "\\u00";
        strOut += kHex[by >> 4];
        strOut += kHex[by & 0x0F];
    }
}

} // namespace

void AppendJsonString(CString& strOut, std::string_view text)
{
    strOut.push_back('"');
    const auto* pBytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t nRun = 0;
    size_t nPos = 0;
    while (nPos < text.size()) {
        const unsigned char by = pBytes[nPos];
        if (!IsSpecial(by)) {
            ++nPos;
            continue;
        }
        size_t nLen = 0;
        if (by >= 0x80) {
            nLen = Utf8SequenceLength(text, nPos);
            if (nLen > 0) {
                nPos += nLen;
                continue;
            }
        }
        strOut.append(text.substr(nRun, nPos - nRun));
        if (by >= 0x80) {
            strOut.append(kReplacement);
            nPos += IllFormedLength(text, nPos);
        } else {
            AppendEscape(strOut, by);
            ++nPos;
        }
        nRun = nPos;
    }
    strOut.append(text.substr(nRun));
    strOut.push_back('"');
}

void CUtf8Validator::Feed(const unsigned char* pBytes, size_t nCount)
{
    for (size_t i = 0; i < nCount && m_bValid; ++i) {
        if (m_nPending == 0) {
            i += inl::AsciiRunLength(pBytes + i, nCount - i);
            if (i >= nCount)
                break;
        }
        const unsigned char by = pBytes[i];
        if (m_nPending > 0) {
            if (by < m_byLo || by > m_byHi) {
                m_bValid = false;
                return;
            }
            m_byLo = 0x80;
            m_byHi = 0xBF;
            --m_nPending;
            continue;
        }
        if (by < 0x80)
            continue;
        const CUtf8Lead lead = Utf8Lead(by);
        if (lead.nLength == 0) {
            m_bValid = false;
            return;
        }
        m_nPending = static_cast<int>(lead.nLength) - 1;
        m_byLo = lead.byLo;
        m_byHi = lead.byHi;
    }
}

} // namespace str
