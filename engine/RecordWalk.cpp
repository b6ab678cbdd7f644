/*
 * Walks trimmed text lines against a read template, one record at a time. Line decides whether
 * each line continues the record in progress, begins a new one or is skipped. Apply stores
 * captures as offsets into one value string; header captures become carried values that outlast
 * the record. Complete turns a finished record into rows through FormRow, and every finding goes
 * out through the IRecordEvents given. End must follow the last line so an open record is
 * completed or dropped.
 */
#include "RecordWalk.h"

#include "PatternScan.h"
#include "RecordTemplate.h"

#include <algorithm>

using std::string_view;

// Carried values are left alone, so headers carry across records.
void CRecordState::ClearRecord()
{
    bRecord = false;
    nPos = 0;
    nFirstLine = 0;
    nLastLine = 0;
    nLines = 0;
    bHeaderOnly = true;
    strValues.clear();
    own.clear();
    plusValues.clear();
    plusFits.clear();
    bOwnRowFirst = false;
    nOwnRowValues = 0;
}

void CRecordState::ShiftLines(size_t nBy)
{
    if (bRecord) {
        nFirstLine += nBy;
        nLastLine += nBy;
    }
    for (size_t& nFrom : carriedFrom) {
        if (nFrom != 0)
            nFrom += nBy;
    }
}

CRecordWalk::CRecordWalk(const CRecordTemplate& tpl, const CString& strJoin, IRecordEvents& events,
                         bool bCarryKnown)
    : m_tpl(tpl), m_strJoin(strJoin), m_pEvents(&events)
{
    const size_t nColumns = tpl.GetCaptions().size();
    m_state.carried.assign(nColumns, CString());
    // While a column's carried value is unknown, FormRow leaves that carried cell empty.
    m_state.carriedKnown.assign(nColumns, bCarryKnown ? 1 : 0);
    m_state.carriedFrom.assign(nColumns, 0);
    m_cells.resize(nColumns);
    m_cellFrom.resize(nColumns);
    m_counts.resize(nColumns);
    m_plusColumn.resize(nColumns);
    m_joined.resize(nColumns);
}

size_t CRecordWalk::TrySlots(size_t nPos, bool bRepeated, string_view D)
{
    const size_t n = m_tpl.GetSlotCount();
    const size_t nRequired = m_tpl.NextRequired(nPos);
    // Plain slots are tried up to and including the next required one, repeated slots only before
    // it. Example: with kinds Optional, Required, Repeated, nPos 0 tries slots 0–1 for plain lines
    // and none for repeated.
    const size_t nEnd = bRepeated ? nRequired : std::min(n, nRequired + 1);
    for (size_t s = nPos; s < nEnd; ++s) {
        const CRecordSlot& slot = m_tpl.Slot(s);
        if (slot.IsRepeated() != bRepeated)
            continue;
        for (size_t a = 0; a < slot.alternatives.size(); ++a) {
            // The first slot and alternative that fit win, and the captures then hold that
            // alternative's alone.
            m_captures.clear();
            if (FitLine(slot.alternatives[a], D, EFitRules::Records, &m_captures, nullptr)) {
                m_nAlternative = a;
                return s;
            }
        }
    }
    return n;
}

void CRecordWalk::Line(string_view line, size_t nLine)
{
    const string_view D = TrimView(line);
    // Blank lines neither end a record nor count as skipped.
    if (D.empty())
        return;
    CRecordState& st = m_state;
    const size_t n = m_tpl.GetSlotCount();
    // The lines that may come next in the record, or that begin one.
    size_t s = TrySlots(st.bRecord ? st.nPos : 0, false, D);
    if (s < n) {
        if (!st.bRecord)
            Start(nLine);
        Apply(s, nLine, D);
        return;
    }
    // A line that begins a record ends the one in progress.
    if (st.bRecord && st.nPos > 0) {
        s = TrySlots(0, false, D);
        if (s < n) {
            EndRecord(nLine);
            Start(nLine);
            Apply(s, nLine, D);
            return;
        }
    }
    // Repeated slots come only after no plain line fits.
    s = TrySlots(st.bRecord ? st.nPos : 0, true, D);
    if (s < n) {
        if (!st.bRecord)
            Start(nLine);
        Apply(s, nLine, D);
        return;
    }
    if (st.bRecord) {
        // At nPos 0 the repeated slots from 0 were just tried, so the line goes straight to
        // Skipped.
        const bool bTried = st.nPos == 0;
        EndRecord(nLine);
        s = bTried ? n : TrySlots(0, true, D);
        if (s < n) {
            Start(nLine);
            Apply(s, nLine, D);
            return;
        }
    }
    m_pEvents->Skipped(nLine, D);
}

void CRecordWalk::End()
{
    if (m_state.bRecord)
        EndRecord(0);
}

void CRecordWalk::Start(size_t nLine)
{
    m_state.ClearRecord();
    m_state.bRecord = true;
    m_state.nFirstLine = nLine;
}

void CRecordWalk::Apply(size_t nSlot, size_t nLine, string_view D)
{
    CRecordState& st = m_state;
    // The line over the limit is not applied. The record is dropped as too long, with no template
    // line named.
    if (st.nLines >= m_nMaxRecordLines || st.strValues.size() + D.size() > kMaxRecordBytes) {
        st.nLastLine = nLine;
        Drop(nLine, 0, true);
        return;
    }
    st.nLastLine = nLine;
    ++st.nLines;
    const CRecordSlot& slot = m_tpl.Slot(nSlot);
    const CFitLine& fit = slot.alternatives[m_nAlternative];
    m_pEvents->Fitted(nLine, D, slot, m_captures, m_nAlternative);
    if (slot.eKind == CRecordSlot::EKind::Header) {
        // The header's fields start afresh, all of them.
        for (const int nColumn : slot.columns) {
            const auto c = static_cast<size_t>(nColumn);
            st.carried[c].clear();
            st.carriedKnown[c] = 1;
            st.carriedFrom[c] = nLine;
            m_counts[c] = 0;
        }
        for (const CFitCapture& capture : m_captures) {
            const int nColumn = fit.Field(capture.nField).nColumn;
            if (nColumn < 0)
                continue;
            const auto c = static_cast<size_t>(nColumn);
            // A second capture into a column follows the join text.
            if (m_counts[c]++ > 0)
                st.carried[c] += m_strJoin;
            st.carried[c].append(D.substr(capture.nStart, capture.nLength));
        }
    } else {
        st.bHeaderOnly = false;
        const bool bPlus = slot.eKind == CRecordSlot::EKind::OwnRows;
        // Example: own values already fill column 2 when the first own-rows line, which also has
        // column 2, arrives. A row of the own values so far then comes first, since the own-rows
        // rows would replace that column.
        if (bPlus && st.plusFits.empty()) {
            // A value of the record's own in a column of this line would be
            // hidden in its rows: the record's own row comes first.
            for (const CRecordState::CValue& value : st.own) {
                if (value.nLength > 0 && slot.HasColumn(value.nColumn)) {
                    st.bOwnRowFirst = true;
                    st.nOwnRowValues = st.own.size();
                    break;
                }
            }
        }
        std::vector<CRecordState::CValue>& values = bPlus ? st.plusValues : st.own;
        const size_t nFirst = values.size();
        for (const CFitCapture& capture : m_captures) {
            const int nColumn = fit.Field(capture.nField).nColumn;
            if (nColumn < 0)
                continue;
            values.push_back(CRecordState::CValue{nColumn, st.strValues.size(), capture.nLength});
            st.strValues.append(D.substr(capture.nStart, capture.nLength));
        }
        if (bPlus)
            st.plusFits.push_back(
                CRecordState::CPlusFit{nSlot, nFirst, values.size() - nFirst, st.own.size()});
    }
    if (slot.IsRepeated()) {
        // The walk returns to the start of the run, so any slot in it may come again. A record
        // ending in a run is completed only by EndRecord.
        st.nPos = slot.nGroup;
    } else {
        st.nPos = nSlot + 1;
        if (nSlot + 1 == m_tpl.GetSlotCount())
            Complete();
    }
}

void CRecordWalk::Complete()
{
    CRecordState& st = m_state;
    // A record of header lines only gives no row.
    if (!st.bHeaderOnly && !m_cells.empty()) {
        if (st.plusFits.empty()) {
            FormRow(st.own.size(), nullptr);
        } else {
            if (st.bOwnRowFirst)
                FormRow(st.nOwnRowValues, nullptr);
            for (size_t i = 0; i < st.plusFits.size(); ++i) {
                const CRecordState::CPlusFit& fit = st.plusFits[i];
                // The last own-rows row takes every own value, including those from lines after
                // it.
                FormRow(i + 1 == st.plusFits.size() ? st.own.size() : fit.nOwnValues, &fit);
            }
        }
    }
    st.ClearRecord();
}

void CRecordWalk::EndRecord(size_t nBreakLine)
{
    CRecordState& st = m_state;
    const size_t nRequired = m_tpl.NextRequired(st.nPos);
    // A record completes only if every slot left is optional or repeated. Otherwise it is dropped,
    // naming the first line of the missing required slot.
    if (st.bHeaderOnly)
        st.ClearRecord();
    else if (nRequired == m_tpl.GetSlotCount())
        Complete();
    else
        Drop(nBreakLine, m_tpl.Slot(nRequired).templateLines.front(), false);
}

void CRecordWalk::Drop(size_t nBreakLine, size_t nTemplateLine, bool bTooLong)
{
    CRecordDrop drop;
    // Copied before ClearRecord resets these fields.
    drop.nFirstLine = m_state.nFirstLine;
    drop.nLastLine = m_state.nLastLine;
    drop.nBreakLine = nBreakLine;
    drop.nTemplateLine = nTemplateLine;
    drop.bTooLong = bTooLong;
    m_state.ClearRecord();
    m_pEvents->Dropped(drop);
}

void CRecordWalk::FormRow(size_t nOwn, const CRecordState::CPlusFit* pPlus)
{
    const CRecordState& st = m_state;
    const size_t nColumns = m_cells.size();
    // The count of values joined into each cell so far; the columns of a
    // line of its own rows take that line's values only.
    std::fill(m_counts.begin(), m_counts.end(), 0);
    std::fill(m_plusColumn.begin(), m_plusColumn.end(), 0);
    if (pPlus != nullptr) {
        for (const int nColumn : m_tpl.Slot(pPlus->nSlot).columns)
            m_plusColumn[static_cast<size_t>(nColumn)] = 1;
    }
    const string_view store = st.strValues;
    const auto add = [&](const CRecordState::CValue& value) {
        const auto c = static_cast<size_t>(value.nColumn);
        const string_view text = store.substr(value.nOffset, value.nLength);
        // Example: with join "; ", the values "a" and "b" become "a; b" in m_joined.
        if (m_counts[c] == 0) {
            m_cells[c] = text;
        } else {
            if (m_counts[c] == 1)
                m_joined[c].assign(m_cells[c]);
            m_joined[c] += m_strJoin;
            m_joined[c].append(text);
            m_cells[c] = m_joined[c];
        }
        ++m_counts[c];
    };
    for (size_t i = 0; i < nOwn; ++i) {
        // Own values in the own-rows line's columns are left out, so that line alone fills them.
        if (m_plusColumn[static_cast<size_t>(st.own[i].nColumn)] == 0)
            add(st.own[i]);
    }
    if (pPlus != nullptr) {
        for (size_t i = 0; i < pPlus->nValues; ++i)
            add(st.plusValues[pPlus->nFirstValue + i]);
    }
    for (size_t c = 0; c < nColumns; ++c) {
        m_cellFrom[c] = IRecordEvents::kOwnCell;
        if (m_counts[c] != 0)
            continue;
        // An own-rows column without a value stays empty rather than taking a carried value.
        if (m_plusColumn[c] != 0) {
            m_cells[c] = string_view();
            continue;
        }
        m_cells[c] = st.carriedKnown[c] != 0 ? string_view(st.carried[c]) : string_view();
        m_cellFrom[c] = st.carriedFrom[c];
    }
    // The cells view the value string, m_joined and the carried values, all of which change after
    // the record. Origins go out only when the template has headers.
    m_pEvents->Row(m_cells.data(), m_tpl.HasHeaders() ? m_cellFrom.data() : nullptr);
}
