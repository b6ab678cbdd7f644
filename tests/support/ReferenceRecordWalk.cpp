/*
 * Checks record mode with a slow, separate walk. The template is first read into slots, one per
 * template line and kind of marker, where a "|" line adds another shape to the slot before it.
 * Each trimmed data line then goes through CWalk::Line in order. CWalk keeps one open record, its
 * slot position m_nPos, and header values carried between records, and it writes skipped lines,
 * dropped records and completed rows into the run it was given. Finish must come after the last
 * line so that a record still open is ended.
 */
#include "ReferenceRecordWalk.h"

// Nothing of the engine is used here: its faults must not hide on both
// sides of the comparison. Every step is the rule as it reads, with no
// thought for speed: each data line is matched against every template line
// a step may try, and the rows are formed only when a record completes.

#include "ReferenceRecordLine.h"
#include "ReferenceText.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using reference::CField;
using reference::CPair;
using reference::CShape;
using reference::Fits;
using reference::IsWhite;
using reference::MakeShape;
using reference::Trim;
using std::string;
using std::vector;

const size_t npos = string::npos;

// Trims only the front, because the template line is already trimmed as a whole.
string TrimFront(const string& text)
{
    size_t nFirst = 0;
    while (nFirst < text.size() && IsWhite(text[nFirst]))
        ++nFirst;
    return text.substr(nFirst);
}

// Cut at CR LF only: a lone CR or LF stays inside its line.
vector<string> Lines(const string& text)
{
    vector<string> lines;
    size_t nFrom = 0;
    // Example: "a\r\nb\r\n" gives "a", "b" and "", so a text that ends in CR LF has an empty last
    // line; callers skip it as blank but still count it.
    for (;;) {
        const size_t nAt = text.find("\r\n", nFrom);
        if (nAt == npos) {
            lines.push_back(text.substr(nFrom));
            return lines;
        }
        lines.push_back(text.substr(nFrom, nAt - nFrom));
        nFrom = nAt + 2;
    }
}

// The kind follows the line's marker: no marker is required, "?" optional, "*" repeated, "+" own
// rows and "=" header.
enum EKind { kRequired, kOptional, kRepeated, kOwnRows, kHeader };

bool IsRepeating(EKind kind) { return kind == kRepeated || kind == kOwnRows; }

// One template line with its "|" lines as alternatives. columns holds the slot's captions once
// each, with "_" left out, in the order they are first seen; nTemplateLine is the number of the
// line that opened the slot.
struct CSlot
{
    EKind kind = kRequired;
    size_t nTemplateLine = 0;
    vector<CShape> alternatives;
    vector<string> columns;
};

void AddOnce(vector<string>& list, const string& item)
{
    for (const string& known : list) {
        if (known == item)
            return;
    }
    list.push_back(item);
}

bool Contains(const vector<string>& list, const string& item)
{
    for (const string& known : list) {
        if (known == item)
            return true;
    }
    return false;
}

// One fit of a "+" slot. nOwnCount is the number of own values the record held when it fitted, and
// it bounds the own values that the fit's row may use.
struct CPlusFit
{
    size_t nSlot = 0;
    vector<CPair> pairs;
    size_t nOwnCount = 0; // own values before it
};

// own holds the values of required, optional and repeated fits in line order. nFirst and nLast are
// data line numbers for drop reports. bHeaderOnly stays true while only header slots have fitted.
struct CRecord
{
    bool bOpen = false;
    bool bHeaderOnly = true;
    size_t nFirst = 0;
    size_t nLast = 0;
    vector<CPair> own;
    vector<CPlusFit> plusFits;
    bool bOwnRow = false; // formed from the first nOwnRowCount own values
    size_t nOwnRowCount = 0;
};

class CWalk
{
public:
    // The walk keeps a reference to the run, so the run must outlive it. The columns go straight
    // into the run as the captions of every row.
    CWalk(vector<CSlot> slots, vector<string> columns, string strJoin, CReferenceRecordRun& run)
        : m_slots(std::move(slots)), m_strJoin(std::move(strJoin)), m_run(run)
    {
        m_run.columns = std::move(columns);
    }

    // Tries four things in order: the next advancing slots of the open record; a fresh start at
    // the first advancing slots, which ends the open record; the repeated slots still ahead; and,
    // failing all of those, ending the record and trying a leading repeated slot. The first that
    // fits wins, so a line that continues the record never starts a new one.
    void Line(const string& data, size_t nLine)
    {
        size_t s = 0;
        vector<CPair> pairs;
        if (m_record.bOpen) {
            if (FirstFit(Advancing(m_nPos), data, s, pairs)) {
                Apply(s, pairs, nLine);
                Advance(s);
            } else if (FirstFit(Advancing(0), data, s, pairs)) {
                End(nLine);
                Start(nLine);
                Apply(s, pairs, nLine);
                Advance(s);
            } else if (FirstFit(Repeating(m_nPos), data, s, pairs)) {
                Apply(s, pairs, nLine);
                // A repeated fit sets the position back to the start of its run of repeated slots,
                // so any slot in that run may fit next.
                m_nPos = GroupStart(s);
            } else {
                End(nLine);
                StartRepeatingOrSkip(data, nLine);
            }
            return;
        }
        if (FirstFit(Advancing(0), data, s, pairs)) {
            Start(nLine);
            Apply(s, pairs, nLine);
            Advance(s);
            return;
        }
        StartRepeatingOrSkip(data, nLine);
    }

    void Finish()
    {
        // A break line of 0 reports that the data ended.
        if (m_record.bOpen)
            End(0);
    }

private:
    // The slots from p on that are not repeated, up to and including the
    // first required one.
    vector<size_t> Advancing(size_t p) const
    {
        // Example: with kinds optional, repeated, header, required, optional, calling this from 0
        // gives slots 0, 2 and 3.
        vector<size_t> slots;
        for (size_t s = p; s < m_slots.size(); ++s) {
            if (IsRepeating(m_slots[s].kind))
                continue;
            slots.push_back(s);
            if (m_slots[s].kind == kRequired)
                break;
        }
        return slots;
    }

    // The repeated slots from p on, before the first required one.
    vector<size_t> Repeating(size_t p) const
    {
        vector<size_t> slots;
        // Example: with the same kinds, calling this from 0 gives only slot 1, and calling it from
        // 4 gives nothing.
        for (size_t s = p; s < m_slots.size() && m_slots[s].kind != kRequired; ++s) {
            if (IsRepeating(m_slots[s].kind))
                slots.push_back(s);
        }
        return slots;
    }

    size_t GroupStart(size_t s) const
    {
        // Example: with kinds required, repeated, own rows and s = 2, this returns 1.
        while (s > 0 && IsRepeating(m_slots[s - 1].kind))
            --s;
        return s;
    }

    bool FirstFit(const vector<size_t>& slots, const string& data, size_t& nSlot,
                  vector<CPair>& pairs) const
    {
        // Slots are tried in the order given, then each slot's alternatives in template order.
        // pairs holds the winning fit's values only when the result is true.
        for (const size_t s : slots) {
            for (const CShape& shape : m_slots[s].alternatives) {
                if (Fits(data, shape, pairs)) {
                    nSlot = s;
                    return true;
                }
            }
        }
        return false;
    }

    void StartRepeatingOrSkip(const string& data, size_t nLine)
    {
        size_t s = 0;
        vector<CPair> pairs;
        // Only repeated slots before the first required slot can open a record here; a line that
        // fits none of them is reported as skipped.
        if (FirstFit(Repeating(0), data, s, pairs)) {
            Start(nLine);
            Apply(s, pairs, nLine);
            m_nPos = GroupStart(s);
        } else {
            m_run.skipped.push_back(nLine);
        }
    }

    void Start(size_t nLine)
    {
        m_record = CRecord();
        m_record.bOpen = true;
        m_record.nFirst = nLine;
        m_nPos = 0;
    }

    // Fitting the last slot completes the record at once. A template that ends in repeated slots
    // never completes here; its records complete only through End.
    void Advance(size_t s)
    {
        m_nPos = s + 1;
        if (s + 1 == m_slots.size()) {
            Complete();
            Close();
        }
    }

    void Close()
    {
        m_record = CRecord();
        m_nPos = 0;
    }

    void Apply(size_t s, const vector<CPair>& pairs, size_t nLine)
    {
        const CSlot& slot = m_slots[s];
        m_record.nLast = nLine;
        // Every fit moves nLast forward. Any kind but header makes the record more than a header
        // record.
        if (slot.kind != kHeader)
            m_record.bHeaderOnly = false;
        switch (slot.kind) {
        case kRequired:
        case kOptional:
        case kRepeated:
            for (const CPair& pair : pairs)
                m_record.own.push_back(pair);
            break;
        case kHeader: {
            // A header fit first clears every column of its slot, so a column this fit leaves out
            // becomes empty. A caption met twice in the same fit is joined with m_strJoin.
            for (const string& column : slot.columns)
                m_carried[column].clear();
            vector<string> set;
            for (const auto& [strCaption, strValue] : pairs) {
                if (Contains(set, strCaption)) {
                    m_carried[strCaption] += m_strJoin + strValue;
                } else {
                    m_carried[strCaption] = strValue;
                    set.push_back(strCaption);
                }
            }
            break;
        }
        case kOwnRows:
            // On the first "+" fit, the own values so far form a row of their own only when one of
            // them is non-empty in a column of this slot.
            if (m_record.plusFits.empty()) {
                for (const CPair& pair : m_record.own) {
                    if (!pair.second.empty() && Contains(slot.columns, pair.first))
                        m_record.bOwnRow = true;
                }
                m_record.nOwnRowCount = m_record.own.size();
            }
            m_record.plusFits.push_back({s, pairs, m_record.own.size()});
            break;
        }
    }

    // The record stops: a record of header fits alone leaves nothing; one
    // that still needs a required slot is dropped; any other is complete.
    void End(size_t nBreakLine)
    {
        if (!m_record.bHeaderOnly) {
            size_t nNeeded = m_slots.size();
            // Finds the first required slot at or after m_nPos. Example: five slots, required at 1
            // and 3, with m_nPos = 2, give nNeeded = 3, so the record is dropped and slot 3's
            // template line is named.
            for (size_t s = m_slots.size(); s > m_nPos; --s) {
                if (m_slots[s - 1].kind == kRequired)
                    nNeeded = s - 1;
            }
            if (nNeeded == m_slots.size()) {
                Complete();
            } else {
                m_run.dropped.push_back(
                    {m_record.nFirst, m_record.nLast, nBreakLine, m_slots[nNeeded].nTemplateLine});
            }
        }
        Close();
    }

    // The own values of the column among the first nCount, joined; false
    // when there are none.
    bool Own(const string& column, size_t nCount, string& strCell) const
    {
        // Example: own values (a, "1"), (b, "x"), (a, "2") with join ", " give "1, 2" for a when
        // nCount is 3, and "1" when nCount is 2.
        bool bAny = false;
        strCell.clear();
        for (size_t i = 0; i < nCount; ++i) {
            if (m_record.own[i].first != column)
                continue;
            if (bAny)
                strCell += m_strJoin;
            strCell += m_record.own[i].second;
            bAny = true;
        }
        return bAny;
    }

    string OwnOrCarried(const string& column, size_t nCount) const
    {
        string strCell;
        // An own value wins over a carried value even when it is empty; only a column with no own
        // value falls back to the carried value, or to an empty cell.
        if (Own(column, nCount, strCell))
            return strCell;
        const auto it = m_carried.find(column);
        return it == m_carried.end() ? string() : it->second;
    }

    // With "+" fits, a record gives its own row when that was chosen, then one row per fit. The
    // fit's slot columns take only the fit's values, and the other columns take the own values
    // seen before the fit. The last fit also takes own values that come after it.
    void Complete()
    {
        const vector<string>& columns = m_run.columns;
        if (m_record.bHeaderOnly || columns.empty())
            return;
        if (m_record.plusFits.empty()) {
            vector<CString> row;
            for (const string& column : columns)
                row.push_back(OwnOrCarried(column, m_record.own.size()));
            m_run.rows.push_back(row);
            return;
        }
        if (m_record.bOwnRow) {
            vector<CString> row;
            for (const string& column : columns)
                row.push_back(OwnOrCarried(column, m_record.nOwnRowCount));
            m_run.rows.push_back(row);
        }
        for (size_t f = 0; f < m_record.plusFits.size(); ++f) {
            const CPlusFit& fit = m_record.plusFits[f];
            const bool bLast = f + 1 == m_record.plusFits.size();
            const size_t nCount = bLast ? m_record.own.size() : fit.nOwnCount;
            vector<CString> row;
            for (const string& column : columns) {
                if (!Contains(m_slots[fit.nSlot].columns, column)) {
                    row.push_back(OwnOrCarried(column, nCount));
                    continue;
                }
                string strCell;
                bool bAny = false;
                for (const auto& [strCaption, strValue] : fit.pairs) {
                    if (strCaption != column)
                        continue;
                    if (bAny)
                        strCell += m_strJoin;
                    strCell += strValue;
                    bAny = true;
                }
                row.push_back(strCell);
            }
            m_run.rows.push_back(row);
        }
    }

    const vector<CSlot> m_slots;
    const string m_strJoin;
    CReferenceRecordRun& m_run;
    // Close never resets this, so a header that fitted in one record fills later records until it
    // fits again.
    std::map<string, string> m_carried; // lives across records
    CRecord m_record;
    size_t m_nPos = 0;
};

} // namespace

CReferenceRecordRun ReferenceRecordWalk(const CString& strData, const CString& strTemplate,
                                        const CString& strStartTag, const CString& strEndTag,
                                        const CString& strAllowedChars, const CString& strJoin)
{
    CReferenceRecordRun run;

    // With an empty tag a line has no placeholders, so no markers either.
    const char kMarkerSigns[] = {'?', '*', '+', '|', '='};
    vector<string> markers;
    if (!strStartTag.empty() && !strEndTag.empty()) {
        for (const char c : kMarkerSigns)
            markers.push_back(strStartTag + c + strEndTag);
    }

    vector<CSlot> slots;
    vector<string> columns;
    bool bFirstLine = true; // the first line that is not blank
    const vector<string> templateLines = Lines(strTemplate);
    for (size_t i = 0; i < templateLines.size(); ++i) {
        const string line = Trim(templateLines[i]);
        if (line.empty())
            continue;
        const size_t nLine = i + 1;
        char cSign = 0;
        string content = line;
        // Every marker is the start tag, one sign and the end tag, so all markers have one length
        // and at most one of them can begin the line.
        for (size_t m = 0; m < markers.size(); ++m) {
            if (line.compare(0, markers[m].size(), markers[m]) == 0) {
                cSign = kMarkerSigns[m];
                content = TrimFront(line.substr(markers[m].size()));
            }
        }
        // A marker alone, "|" first, a marker anywhere but at the start, a
        // field of any text right before another placeholder.
        bool bError = (cSign != 0 && content.empty()) || (cSign == '|' && bFirstLine);
        bFirstLine = false;
        // Starting at 1 lets the leading marker through; marker text at any later offset is an
        // error, even inside a placeholder.
        for (size_t p = 1; p < line.size(); ++p) {
            for (const string& marker : markers)
                bError = bError || line.compare(p, marker.size(), marker) == 0;
        }
        const CShape shape = MakeShape(content, strStartTag, strEndTag, strAllowedChars);
        // An any-text field needs a non-empty literal after it to know where it stops; only the
        // last field may have none, and it then takes the rest of the line.
        for (size_t f = 0; f + 1 < shape.fields.size(); ++f)
            bError = bError || (shape.fields[f].bAnyText && shape.literals[f + 1].empty());
        if (bError) {
            run.nErrorLine = nLine;
            return run;
        }

        // A "|" line opens no slot and adds its shape to the last slot; the first-line check above
        // ensures that a slot exists.
        if (cSign != '|') {
            CSlot slot;
            slot.kind = cSign == '?' ? kOptional
                : cSign == '*'       ? kRepeated
                : cSign == '+'       ? kOwnRows
                : cSign == '='       ? kHeader
                                     : kRequired;
            slot.nTemplateLine = nLine;
            slots.push_back(slot);
        }
        CSlot& slot = slots.back();
        slot.alternatives.push_back(shape);
        for (const CField& field : shape.fields) {
            if (field.strCaption != "_") {
                AddOnce(slot.columns, field.strCaption);
                AddOnce(columns, field.strCaption);
            }
        }
    }

    CWalk walk(std::move(slots), std::move(columns), strJoin, run);
    const vector<string> dataLines = Lines(strData);
    for (size_t i = 0; i < dataLines.size(); ++i) {
        // Blank data lines are passed over but keep their numbers, so reported line numbers match
        // the data as written.
        const string data = Trim(dataLines[i]);
        if (!data.empty())
            walk.Line(data, i + 1);
    }
    walk.Finish();
    return run;
}
