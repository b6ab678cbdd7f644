/*
 * Copies text without leading or trailing white space, replaces every occurrence of one string in
 * place, upper-cases ASCII letters and turns each LF into CR LF. Bytes are passed to IsSpace as
 * unsigned, so that bytes of 0x80 and above are not negative.
 */
#include "StringUtil.h"

namespace str {

CString TrimLeft(std::string_view text)
{
    size_t nStart = 0;
    while (nStart < text.size() && IsSpace(static_cast<unsigned char>(text[nStart])))
        ++nStart;
    return CString(text.substr(nStart));
}

CString TrimRight(std::string_view text)
{
    size_t nEnd = text.size();
    while (nEnd > 0 && IsSpace(static_cast<unsigned char>(text[nEnd - 1])))
        --nEnd;
    return CString(text.substr(0, nEnd));
}

CString Trim(std::string_view text)
{
    size_t nStart = 0;
    size_t nEnd = text.size();
    while (nStart < nEnd && IsSpace(static_cast<unsigned char>(text[nStart])))
        ++nStart;
    // This loop stops at nStart, so text made only of white space gives an empty result and never
    // a negative length.
    while (nEnd > nStart && IsSpace(static_cast<unsigned char>(text[nEnd - 1])))
        --nEnd;
    return CString(text.substr(nStart, nEnd - nStart));
}

int ReplaceAll(CString& text, std::string_view strOld, std::string_view strNew)
{
    // Without this check an empty strOld would match at every position; the text is left unchanged
    // and the count is 0.
    if (strOld.empty())
        return 0;
    size_t nPos = text.find(strOld);
    if (nPos == CString::npos)
        return 0;
    CString result;
    result.reserve(text.size());
    size_t nFrom = 0;
    int nCount = 0;
    while (nPos != CString::npos) {
        result.append(text, nFrom, nPos - nFrom);
        result.append(strNew);
        // The search resumes after the replaced match, so matches never overlap and strNew is
        // never searched: replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
        nFrom = nPos + strOld.size();
        ++nCount;
        nPos = text.find(strOld, nFrom);
    }
    result.append(text, nFrom, CString::npos);
    text.swap(result);
    return nCount;
}

CString ToUpper(std::string_view text)
{
    CString result(text);
    for (char& ch : result) {
        // Only ASCII letters change; bytes of 0x80 and above are kept as they are.
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return result;
}

CString ToTextMode(std::string_view text)
{
    CString result;
    result.reserve(text.size() + text.size() / 16 + 16);
    AppendTextMode(result, text);
    return result;
}

void AppendTextMode(CString& out, std::string_view text)
{
    size_t nFrom = 0;
    for (;;) {
        const size_t nLf = text.find('\n', nFrom);
        if (nLf == std::string_view::npos) {
            out.append(text.substr(nFrom));
            return;
        }
        out.append(text.substr(nFrom, nLf - nFrom));
        // Every LF gains a CR, even one that already follows a CR, so "\r\n" becomes "\r\r\n".
        out.append("\r\n");
        nFrom = nLf + 1;
    }
}

} // namespace str
