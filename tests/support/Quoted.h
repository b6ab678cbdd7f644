#pragma once
// A text for a failure message: in double quotes, with CR, LF and tab
// written as \r, \n and \t.

#include <string>

inline std::string QuotedForMessage(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        if (ch == '\r')
            out += "\\r";
        else if (ch == '\n')
            out += "\\n";
        else if (ch == '\t')
            out += "\\t";
        else
            out += ch;
    }
    return "\"" + out + "\"";
}
