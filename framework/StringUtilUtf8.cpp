// UTF-8: its sequences decoded, the checks of well-formedness (in one text
// or in pieces) and the repair of what is not well-formed.

#include "StringUtil.h"

#include "StringUtilInline.h"

namespace str {

size_t Utf8SequenceLength(std::string_view text, size_t nPos)
{
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byteAt(nPos);
    if (b0 < 0x80)
        return 1;
    const inl::CUtf8Lead lead = inl::Utf8Lead(b0);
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
    return inl::IllFormedLength(text, nPos);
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
        nPos += inl::IllFormedLength(text, nPos);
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
        const inl::CUtf8Lead lead = inl::Utf8Lead(by);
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
