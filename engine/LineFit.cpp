/*
 * Decides whether a trimmed data line fits a template line of alternating literals and fields, and
 * explains a failed fit in words. FitLine runs one CFitter over the line. Literal 0 is matched
 * first, then each field takes its value and the literal after it must follow, and any bytes left
 * at the end break the fit. Each value goes to the optional capture list as it is taken, and the
 * first failure fills the optional CFitBreak. FitBreakText turns that break into a message,
 * blaming a field when the fit broke at the byte where the field's value stopped.
 */
#include "LineFit.h"

#include "PatternScan.h"

#include <cstring>

using std::string_view;

namespace {

// The "no field" value, equal to the npos default of CFitBreak::nStoppedField, so that
// FitBreakText can test a break against it.
constexpr size_t kNone = static_cast<size_t>(-1);

// True when a literal holds any run that is not white space, as a label like "Name:" does; an
// empty literal, or one of only white space, gives false.
bool HasText(const std::vector<CFitRun>& runs)
{
    for (const CFitRun& run : runs) {
        if (!run.bSpace)
            return true;
    }
    return false;
}

// The white space at d, as far as it goes.
size_t SpaceEnd(string_view D, size_t d)
{
    while (d < D.size() && IsScanSpace(D[d]))
        ++d;
    return d;
}

// One fit of one data line: it is built per FitLine call and tracks where the latest field value
// ended, so that a break there can be blamed on that field.
class CFitter
{
public:
    CFitter(const CFitLine& line, string_view D, EFitRules rules,
            std::vector<CFitCapture>* pCaptures, CFitBreak* pBreak)
        : m_line(line), m_D(D), m_rules(rules), m_pCaptures(pCaptures), m_pBreak(pBreak)
    {}

    // Walks the data once from the start and never backs up: a field of a set takes whatever run
    // Span gives, and a literal that could have matched inside that run is not tried there.
    // Returns false at the first break, which Break has already recorded.
    bool Fit()
    {
        size_t d = 0;
        if (!MatchLiteral(0, d, false, true))
            return false;
        for (size_t i = 0; i < m_line.GetFieldCount(); ++i) {
            const CFitField& field = m_line.Field(i);
            // An unclosed set fails the fit at whatever place d has reached, before this field
            // reads any data.
            if (field.eSet == CFitField::ESet::Unclosed)
                return Break(CFitBreak::EKind::Unclosed, d, i);
            // Under Records, a field of any text ends at the first match of the literal after it;
            // AnyText also consumes that literal, so the loop skips the MatchLiteral below.
            if (field.eSet == CFitField::ESet::AnyText && m_rules == EFitRules::Records) {
                if (!AnyText(i, d))
                    return false;
                continue;
            }
            const size_t e = d + field.set.Span(m_D.data() + d, m_D.size() - d, m_D.end());
            // The Empty break also names field i as stopped, so FitBreakText can report the byte
            // its set lacks.
            if (e == d && !MayBeEmpty(i, d))
                return Break(CFitBreak::EKind::Empty, d, i, i);
            Capture(d, e - d, i);
            d = e;
            // Remembers where this value ended, so that a break of the next literal right here is
            // blamed on field i's set rather than on the literal.
            m_nStoppedField = i;
            m_nStoppedAt = d;
            if (!MatchLiteral(i + 1, d, false, true))
                return false;
        }
        // Bytes after the last literal break the fit. For example, with template "v=", a field of
        // digits and an empty last literal, the data "v=12a" stops at 4 and names field 0 as
        // stopped.
        if (d != m_D.size()) {
            const size_t nLast = m_line.GetFieldCount();
            return Break(CFitBreak::EKind::LeftOver, d, nLast,
                         d == m_nStoppedAt ? m_nStoppedField : kNone);
        }
        return true;
    }

private:
    void Capture(size_t nStart, size_t nLength, size_t nField)
    {
        if (m_pCaptures != nullptr)
            m_pCaptures->push_back(CFitCapture{nStart, nLength, nField});
    }

    // Records the break only when the caller asked for one, and returns false in every case, so
    // callers can return its result directly.
    bool Break(CFitBreak::EKind eKind, size_t nAt, size_t nElement, size_t nStopped = kNone,
               size_t nRun = 0)
    {
        if (m_pBreak != nullptr) {
            m_pBreak->eKind = eKind;
            m_pBreak->nAt = nAt;
            m_pBreak->nElement = nElement;
            m_pBreak->nRun = nRun;
            m_pBreak->nStoppedField = nStopped;
        }
        return false;
    }

    // Whether field i may take an empty value at d.
    bool MayBeEmpty(size_t i, size_t d) const
    {
        if (m_rules == EFitRules::Lines)
            return false;
        const std::vector<CFitRun>& after = m_line.Literal(i + 1);
        // Empty is allowed when the literal after the field can start right here: either it starts
        // with text, which MatchLiteral then checks, or it starts with white space and the data
        // has white space at d.
        if (!after.empty() && (!after[0].bSpace || (d < m_D.size() && IsScanSpace(m_D[d]))))
            return true;
        // Otherwise empty is allowed only at the very end of the data, after a literal with a
        // label. For example, "Name: " followed by a field fits the trimmed line "Name:" with an
        // empty value.
        return d == m_D.size() && HasText(m_line.Literal(i));
    }

    // Matches literal i at d and moves d past it. bSpaceMust: its leading
    // white space must match white space of the data. bReport: a failure
    // is the fit's break.
    bool MatchLiteral(size_t i, size_t& d, bool bSpaceMust, bool bReport)
    {
        const std::vector<CFitRun>& runs = m_line.Literal(i);
        // Computed once at entry, because only a failure at the literal's very first position can
        // be blamed on the field whose value ended here.
        const size_t nStopped = d == m_nStoppedAt ? m_nStoppedField : kNone;
        for (size_t r = 0; r < runs.size(); ++r) {
            const CFitRun& run = runs[r];
            if (run.bSpace) {
                const size_t e = SpaceEnd(m_D, d);
                if (e > d) {
                    d = e;
                    continue;
                }
                // Under Lines, a missing run of white space is simply passed over.
                if (m_rules == EFitRules::Lines)
                    continue;
                // Under Records, zero white space is accepted unless the bytes on both sides are
                // word bytes, as in "ab" against "a b"; at the start or end of the line it never
                // joins.
                const bool bJoins = d > 0 && d < m_D.size() &&
                    IsWordByte(static_cast<unsigned char>(m_D[d - 1])) &&
                    IsWordByte(static_cast<unsigned char>(m_D[d]));
                // A caller that demands white space makes even a gap that joins nothing fail, but
                // only for the literal's first run.
                if ((r == 0 && bSpaceMust) || bJoins)
                    return bReport &&
                        Break(CFitBreak::EKind::Space, d, i, r == 0 ? nStopped : kNone, r);
                continue;
            }
            const size_t n = run.strText.size();
            // The d + n check keeps memcmp from reading past the data.
            if (d + n > m_D.size() || std::memcmp(m_D.data() + d, run.strText.data(), n) != 0) {
                if (!bReport)
                    return false;
                // How far the bytes match tells how near the line came.
                size_t nSame = 0;
                while (d + nSame < m_D.size() && nSame < n && m_D[d + nSame] == run.strText[nSame])
                    ++nSame;
                // For example, the run "-->" against "->x" matches one byte, so the break is at d
                // + 1, and because nSame is not 0, no field is blamed.
                return Break(CFitBreak::EKind::Text, d + nSame, i,
                             r == 0 && nSame == 0 ? nStopped : kNone, r);
            }
            d += n;
        }
        return true;
    }

    // Field i of any text: up to where literal i + 1 first matches, or the
    // rest of the line when nothing follows.
    bool AnyText(size_t i, size_t& d)
    {
        const std::vector<CFitRun>& after = m_line.Literal(i + 1);
        // When the following literal holds no runs, the value is the rest of the line.
        if (after.empty()) {
            Capture(d, m_D.size() - d, i);
            d = m_D.size();
            return true;
        }
        const CFitRun& first = after[0];
        // Tries candidate starts from d onward and takes the first where the whole following
        // literal matches, so the value is the shortest possible. For example, a field followed by
        // " (" on "a (b) (c)" captures "a".
        for (size_t p = d; p <= m_D.size(); ++p) {
            // Only where the literal's first run can start.
            if (first.bSpace) {
                while (p < m_D.size() && !IsScanSpace(m_D[p]))
                    ++p;
            } else {
                // memchr jumps to the next copy of the literal's first byte; if none is left, the
                // literal cannot match anywhere and the search ends.
                const void* pAt = p < m_D.size()
                    ? std::memchr(m_D.data() + p, first.strText[0], m_D.size() - p)
                    : nullptr;
                if (pAt == nullptr)
                    break;
                p = static_cast<size_t>(static_cast<const char*>(pAt) - m_D.data());
            }
            if (p >= m_D.size())
                break;
            size_t q = p;
            // Trial matches report nothing, so a failed try leaves the break untouched; bSpaceMust
            // makes a leading run of white space match real white space.
            if (MatchLiteral(i + 1, q, true, false)) {
                Capture(d, p - d, i);
                d = q;
                // This value ended at a match, not at a byte outside a set, so no later break is
                // blamed on this field.
                m_nStoppedField = kNone;
                return true;
            }
            // A literal that starts with white space takes the whole run of
            // it wherever in the run it starts: the next start is past it.
            if (first.bSpace)
                p = SpaceEnd(m_D, p);
        }
        // NoEnd names the literal i + 1, and FitBreakText reads the field back as nElement - 1.
        return Break(CFitBreak::EKind::NoEnd, d, i + 1);
    }

    const CFitLine& m_line;
    string_view m_D;
    EFitRules m_rules;
    std::vector<CFitCapture>* m_pCaptures;
    CFitBreak* m_pBreak;
    size_t m_nStoppedField = kNone; // the field whose value ended at m_nStoppedAt
    // Stays kNone until a field of a set has taken a value, so no break before that point is
    // blamed on a field.
    size_t m_nStoppedAt = kNone;
};

// A piece of the data line for a message: at most a few dozen bytes, cut
// at the start of a character.
CString Shown(string_view text)
{
    constexpr size_t kShown = 24;
    if (text.size() <= kShown)
        return "\"" + CString(text) + "\"";
    size_t n = kShown;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so stepping back over such bytes
    // cuts before a lead byte. For example, a two-byte character at 23 and 24 gives n = 23.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return "\"" + CString(text.substr(0, n)) + "...\"";
}

CString Quoted(const CString& strText) { return "\"" + strText + "\""; }

// The character at nAt: its lead byte and the bytes that continue it.
string_view CharAt(string_view D, size_t nAt)
{
    size_t n = 1;
    // Takes at most four bytes, the longest UTF-8 sequence; an ASCII byte or a lone byte gives
    // one.
    while (nAt + n < D.size() && n < 4 && (static_cast<unsigned char>(D[nAt + n]) & 0xC0) == 0x80)
        ++n;
    return D.substr(nAt, n);
}

// Why field i's set has no byte D[nAt].
CString NotInSet(const CFitField& field, string_view D, size_t nAt)
{
    const CString strByte = Shown(CharAt(D, nAt));
    const CString strSet = field.bAllowedChars ? CString("Allowed Chars")
                                               : "the field's set " + Quoted(field.strSetText);
    return strByte + " is not in " + strSet;
}

} // namespace

// Each run that ForEachRun reports, white space or not, becomes one CFitRun in the same order; a
// literal's index is its place among the AddLiteral calls.
void CFitLine::AddLiteral(string_view text)
{
    std::vector<CFitRun> runs;
    ForEachRun(text, [&runs](bool bSpace, string_view run) {
        runs.push_back(CFitRun{bSpace, CString(run)});
    });
    m_literals.push_back(std::move(runs));
}

// Joins the runs' texts as they were stored, white space included, for use in messages.
CString CFitLine::LiteralText(size_t i) const
{
    CString strText;
    for (const CFitRun& run : m_literals[i])
        strText += run.strText;
    return strText;
}

bool FitLine(const CFitLine& line, string_view D, EFitRules rules,
             std::vector<CFitCapture>* pCaptures, CFitBreak* pBreak)
{
    // A fresh fitter per call, so no stopped-field state carries over from one fit to the next.
    return CFitter(line, D, rules, pCaptures, pBreak).Fit();
}

CString FitBreakText(const CFitLine& line, string_view D, const CFitBreak& brk)
{
    // nAt is clamped, so a break at or past the end gives an empty rest rather than an
    // out-of-range substr.
    const string_view rest = D.substr(std::min(brk.nAt, D.size()));
    // This branch comes before the switch and covers every kind of break, so a break right where a
    // field's value ended is told as that field's set lacking the byte. An Empty break from Fit
    // carries its own field here, so the Empty case below is reached for it only at the end of the
    // line.
    if (brk.nStoppedField != kNone && brk.nAt < D.size()) {
        const CFitField& field = line.Field(brk.nStoppedField);
        return Quoted(field.strCaption) + " stopped at " + Shown(CharAt(D, brk.nAt)) + ": " +
            NotInSet(field, D, brk.nAt);
    }
    switch (brk.eKind) {
    case CFitBreak::EKind::Text: {
        const CString strExpected = Quoted(line.Literal(brk.nElement)[brk.nRun].strText);
        if (rest.empty())
            return "the line ends where the template expects " + strExpected;
        return "the template expects " + strExpected + " where the line has " + Shown(rest);
    }
    case CFitBreak::EKind::Space:
        return "the template expects white space where the line has " + Shown(rest);
    case CFitBreak::EKind::Empty: {
        const CFitField& field = line.Field(brk.nElement);
        if (rest.empty())
            return Quoted(field.strCaption) + " has no value at the end of the line";
        return Quoted(field.strCaption) + " has no value: " + NotInSet(field, D, brk.nAt);
    }
    case CFitBreak::EKind::NoEnd:
        return "nothing after " + Quoted(line.Field(brk.nElement - 1).strCaption) + " matches " +
            Quoted(line.LiteralText(brk.nElement));
    case CFitBreak::EKind::Unclosed:
        return Quoted(line.Field(brk.nElement).strCaption) + " has a set without its closing \"]\"";
    // LeftOver shares the fallback message after the switch.
    case CFitBreak::EKind::LeftOver:
        break;
    }
    return "the line goes on after the template line ends: " + Shown(rest);
}
