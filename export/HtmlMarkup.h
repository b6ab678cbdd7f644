#pragma once
// The small pieces of text an HTML report is made of.

#include "HtmlRowStyle.h"
#include "framework/StringTypes.h"

#include <cstdint>
#include <string_view>

namespace htmlmarkup {

// Appends text with "&", "<", ">" and '"' as character references.
void AppendEscaped(CString& out, std::string_view text);
// Appends "#RRGGBB".
void AppendColor(CString& out, COLORREF cr);
int DigitCount(std::uint64_t n);
// "<!", n with leading zeros to nDigits, ">", LF.
CString CommentLine(std::uint64_t n, int nDigits);

} // namespace htmlmarkup
