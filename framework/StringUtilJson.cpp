// Text as a JSON string.

#include "StringUtil.h"

#include "StringUtilInline.h"

namespace str {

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
    // nRun is where the bytes not yet copied begin; plain bytes and well-formed UTF-8 collect
    // there and go out in one append.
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
            // A well-formed multi-byte sequence is copied unescaped as part of the run.
            nLen = Utf8SequenceLength(text, nPos);
            if (nLen > 0) {
                nPos += nLen;
                continue;
            }
        }
        strOut.append(text.substr(nRun, nPos - nRun));
        if (by >= 0x80) {
            strOut.append(kReplacement);
            // Each ill-formed stretch that inl::IllFormedLength measures becomes one kReplacement.
            nPos += inl::IllFormedLength(text, nPos);
        } else {
            AppendEscape(strOut, by);
            ++nPos;
        }
        nRun = nPos;
    }
    // Copies the last pending run before the closing quote.
    strOut.append(text.substr(nRun));
    strOut.push_back('"');
}

} // namespace str
