#pragma once
// A template line of record mode as the plain reference reads it: its
// literal texts and fields, and whether a data line fits it. It shares
// nothing with the engine.

#include <string>
#include <utility>
#include <vector>

namespace reference {

using CPair = std::pair<std::string, std::string>; // (caption, value)

struct CField
{
    std::string strCaption;
    bool bAnyText = false; // the custom set "*"
    bool bClosed = true;   // false: its set never closes, so it never fits
    bool bMember[256] = {};
};

// A template line's content: literals[0] fields[0] literals[1] ... with one
// literal more than fields.
struct CShape
{
    std::vector<std::string> literals;
    std::vector<CField> fields;
};

// The content of a template line (its marker taken off) as literals and
// fields.
CShape MakeShape(const std::string& content, const std::string& strStart, const std::string& strEnd,
                 const std::string& strAllowed);

// Whether the trimmed data line fits the shape, and its (caption, value)
// pairs in the order of the line.
bool Fits(const std::string& data, const CShape& shape, std::vector<CPair>& pairs);

} // namespace reference
