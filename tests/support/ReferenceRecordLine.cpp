#include "ReferenceRecordLine.h"

#include "ReferenceText.h"

namespace reference {

namespace {

using std::string;
using std::vector;

const size_t npos = string::npos;

// ASCII letters and digits, "_", and every byte of a multi-byte character.
bool IsWordByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
        (u >= 'A' && u <= 'Z') || u == '_';
}

bool HasNonWhite(const string& text)
{
    for (const char c : text) {
        if (!IsWhite(c))
            return true;
    }
    return false;
}

// The spans [first, last) of the placeholders of a line: a start tag, then
// the first end tag that begins after it.
vector<std::pair<size_t, size_t>> PlaceholderSpans(const string& line, const string& strStart,
                                                   const string& strEnd)
{
    vector<std::pair<size_t, size_t>> spans;
    if (strStart.empty() || strEnd.empty())
        return spans;
    size_t nFrom = 0;
    for (;;) {
        const size_t nStart = line.find(strStart, nFrom);
        if (nStart == npos)
            return spans;
        const size_t nEnd = line.find(strEnd, nStart + strStart.size());
        if (nEnd == npos)
            return spans;
        spans.emplace_back(nStart, nEnd + strEnd.size());
        nFrom = nEnd + strEnd.size();
    }
}

// A field as the placeholder syntax of both walks reads it: the custom set
// lies between the first "{$$" and the first "$$}" of the placeholder (when
// that comes after it), with every marker inside taken out; the caption is
// the placeholder without that set in its markers, then without its tags.
CField MakeField(const string& placeholder, const string& strStart, const string& strEnd,
                 const string& strAllowed)
{
    CField field;
    const string strSet = CustomSet(placeholder);
    field.strCaption = placeholder;
    if (!strSet.empty())
        ReplaceAll(field.strCaption, "{$$" + strSet + "$$}", "");
    ReplaceAll(field.strCaption, strStart, "");
    ReplaceAll(field.strCaption, strEnd, "");
    field.bAnyText = strSet == "*";
    if (!field.bAnyText)
        field.bClosed =
            ReadSet("%[" + (strSet.empty() ? strAllowed : strSet) + "]", 2, field.bMember);
    return field;
}

// The literal against the data at d, run by run: other bytes byte for byte,
// a white-space run all the white space there, or none where that does not
// join two word characters. bWhiteFirst: a leading white-space run must
// match at least one byte. On success d is past the match.
bool MatchLiteral(const string& data, const string& literal, size_t& d, bool bWhiteFirst)
{
    size_t i = 0;
    while (i < literal.size()) {
        if (!IsWhite(literal[i])) {
            for (; i < literal.size() && !IsWhite(literal[i]); ++i, ++d) {
                if (d >= data.size() || data[d] != literal[i])
                    return false;
            }
            continue;
        }
        const bool bLeading = i == 0;
        while (i < literal.size() && IsWhite(literal[i]))
            ++i;
        if (d < data.size() && IsWhite(data[d])) {
            while (d < data.size() && IsWhite(data[d]))
                ++d;
            continue;
        }
        if (bLeading && bWhiteFirst)
            return false;
        if (d > 0 && d < data.size() && IsWordByte(data[d - 1]) && IsWordByte(data[d]))
            return false;
    }
    return true;
}

} // namespace

CShape MakeShape(const string& content, const string& strStart, const string& strEnd,
                 const string& strAllowed)
{
    CShape shape;
    size_t nFrom = 0;
    for (const auto& [nFirst, nLast] : PlaceholderSpans(content, strStart, strEnd)) {
        shape.literals.push_back(content.substr(nFrom, nFirst - nFrom));
        shape.fields.push_back(
            MakeField(content.substr(nFirst, nLast - nFirst), strStart, strEnd, strAllowed));
        nFrom = nLast;
    }
    shape.literals.push_back(content.substr(nFrom));
    return shape;
}

bool Fits(const string& data, const CShape& shape, vector<CPair>& pairs)
{
    pairs.clear();
    size_t d = 0;
    if (!MatchLiteral(data, shape.literals[0], d, false))
        return false;
    for (size_t i = 1; i <= shape.fields.size(); ++i) {
        const CField& field = shape.fields[i - 1];
        const string& before = shape.literals[i - 1];
        const string& after = shape.literals[i];
        string strValue;
        if (field.bAnyText) {
            if (after.empty()) {
                strValue = data.substr(d);
                d = data.size();
            } else {
                bool bFound = false;
                for (size_t p = d; p <= data.size() && !bFound; ++p) {
                    size_t nEnd = p;
                    if (MatchLiteral(data, after, nEnd, true)) {
                        strValue = data.substr(d, p - d);
                        d = nEnd;
                        bFound = true;
                    }
                }
                if (!bFound)
                    return false;
            }
        } else {
            if (!field.bClosed)
                return false;
            size_t e = d;
            while (e < data.size() && field.bMember[static_cast<unsigned char>(data[e])])
                ++e;
            if (e == d) {
                const bool bLiteralNext =
                    !after.empty() && (!IsWhite(after[0]) || (d < data.size() && IsWhite(data[d])));
                const bool bLabelledAtEnd = d == data.size() && HasNonWhite(before);
                if (!bLiteralNext && !bLabelledAtEnd)
                    return false;
            }
            strValue = data.substr(d, e - d);
            d = e;
            if (!MatchLiteral(data, after, d, false))
                return false;
        }
        if (field.strCaption != "_")
            pairs.emplace_back(field.strCaption, strValue);
    }
    return d == data.size();
}

} // namespace reference
