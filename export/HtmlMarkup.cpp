/*
 * Formats the small pieces of text an HTML report is built from: cell text with its four markup
 * characters escaped, a hex colour, and zero-padded comment lines whose width DigitCount measures,
 * so a caller can tell when a value outgrows its line.
 */
#include "HtmlMarkup.h"

#include <cstdio>

namespace htmlmarkup {

void AppendEscaped(CString& out, std::string_view text)
{
    for (const char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
            break;
        }
    }
}

void AppendColor(CString& out, COLORREF cr)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "#%06X", static_cast<unsigned>(cr));
    out += sz;
}

int DigitCount(std::uint64_t n)
{
    // Zero still takes one digit; 1234 becomes 123, 12 and then 1, which gives 4.
    int nDigits = 1;
    while (n >= 10) {
        n /= 10;
        ++nDigits;
    }
    return nDigits;
}

// "<!", n with leading zeros to nDigits, ">", LF.
CString CommentLine(std::uint64_t n, int nDigits)
{
    char sz[48];
    std::snprintf(sz, sizeof sz, "<!%0*llu>\n", nDigits, static_cast<unsigned long long>(n));
    return sz;
}

} // namespace htmlmarkup
