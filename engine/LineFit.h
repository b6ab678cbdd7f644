#pragma once
// A template line as literal texts and fields, and whether a data line fits
// it: the literal text matches, each field captures its value and nothing of
// the line is left over. The record walk goes by this fit; the line walk
// uses it to tell which of its lines did not fit their template line, and
// why.

#include "CharSet.h"
#include "framework/StringTypes.h"

#include <cstddef>
#include <string_view>
#include <vector>

// A run of a literal: white space, or bytes that must stand as they are.
struct CFitRun
{
    bool bSpace = false;
    CString strText;
};

struct CFitField
{
    enum class ESet {
        Chars,    // the longest run of the set's bytes
        AnyText,  // any text up to where the next literal first matches
        Unclosed, // a set text without its "]": the field never fits
    };
    ESet eSet = ESet::Chars;
    CCharSet set;
    CString strSetText;         // the set as written, for messages
    bool bAllowedChars = false; // the set is Allowed Chars
    CString strCaption;
    int nColumn = -1; // the field's column, or -1: its value is thrown away
};

class CFitLine
{
public:
    // Literal texts and fields in turn: the line starts and ends with a
    // literal, which may be empty.
    void AddLiteral(std::string_view text);
    void AddField(CFitField field) { m_fields.push_back(std::move(field)); }

    size_t GetFieldCount() const { return m_fields.size(); }
    const CFitField& Field(size_t i) const { return m_fields[i]; }
    // The literal before field i (i = the field count: the line's last).
    const std::vector<CFitRun>& Literal(size_t i) const { return m_literals[i]; }
    CString LiteralText(size_t i) const;

private:
    std::vector<std::vector<CFitRun>> m_literals;
    std::vector<CFitField> m_fields;
};

enum class EFitRules {
    // The line walk's: white space in the template matches any amount of
    // white space, also none; every field captures a run of at least one
    // byte.
    Lines,
    // The record walk's: white space matches none only where that joins no
    // two word characters; a field may be empty where the literal after it
    // matches at once, or at the end of the line after a label; a field of
    // the set "*" takes any text.
    Records,
};

// A value a fit captured: its place in the data line and its field.
struct CFitCapture
{
    size_t nStart = 0;
    size_t nLength = 0;
    size_t nField = 0;
};

// Where and why a fit broke.
struct CFitBreak
{
    enum class EKind {
        Text,     // a literal's bytes are not there
        Space,    // white space is missing where it would join two words
        Empty,    // a field has no value where it may not be empty
        NoEnd,    // nothing after a field of any text matches what follows it
        Unclosed, // a field's set has no closing "]"
        LeftOver, // the line goes on after the template line ends
    };
    EKind eKind = EKind::Text;
    size_t nAt = 0;      // the place in the data line
    size_t nElement = 0; // the literal (Text, Space, NoEnd, LeftOver) or field
    size_t nRun = 0;     // the run of the literal (Text, Space)
    // The field whose value ended right at nAt, when the break is there:
    // the field stopped at a byte its set does not have. Else npos.
    size_t nStoppedField = static_cast<size_t>(-1);
};

inline bool IsWordByte(unsigned char by)
{
    return (by >= '0' && by <= '9') || (by >= 'a' && by <= 'z') || (by >= 'A' && by <= 'Z') ||
        by == '_' || by >= 0x80;
}

// Whether D, a trimmed data line, fits the line. The captures of a fit are
// appended to pCaptures (which may hold values of a failed fit after a
// false); pBreak tells where a fit broke.
bool FitLine(const CFitLine& line, std::string_view D, EFitRules rules,
             std::vector<CFitCapture>* pCaptures, CFitBreak* pBreak);

// The break in a few words, such as
// "version" stopped at "+": "+" is not in Allowed Chars.
CString FitBreakText(const CFitLine& line, std::string_view D, const CFitBreak& brk);
