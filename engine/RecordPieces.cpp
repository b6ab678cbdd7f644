/*
 * Runs the record walk over a text's pieces in two passes. On a worker thread, Parse walks a piece
 * with a guessing walk that assumes no record is open and nothing is carried. It stores the rows,
 * skips and drops it finds, plus marks at lines where the walk was between records or had just
 * begun one. On the calling thread, Pass replays the piece's lines through the walk that knows
 * only until that walk's state meets a mark. From the mark on it takes the guess's output, with
 * carried values the guess could not know put in from the walk that knows. Piece buffers return to
 * a pool, and m_nLineOffset turns piece line numbers into text line numbers.
 */
#include "RecordPieces.h"

#include "ParseReport.h"
#include "PatternScan.h"
#include "PieceRows.h"
#include "RecordTemplate.h"
#include "framework/StringUtil.h"

#include <algorithm>
#include <mutex>
#include <utility>

using std::string_view;

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

CDropNote NoteOf(const CRecordDrop& drop, size_t nOffset)
{
    CDropNote note;
    note.nFirstLine = drop.nFirstLine + nOffset;
    note.nLastLine = drop.nLastLine + nOffset;
    note.nBreakLine = drop.nBreakLine == 0 ? 0 : drop.nBreakLine + nOffset;
    note.nTemplateLine = drop.nTemplateLine;
    note.bTooLong = drop.bTooLong;
    return note;
}

// Walks the lines of a piece's text (each cut at CR LF; the last piece's
// last line need not end with one), numbered from 1, while walk(line,
// nLine) says go on; returns the number of lines walked.
template <class FWalk>
size_t ForEachLine(string_view text, bool bLast, FWalk&& walk)
{
    // For example, "a\r\nb" gives the lines "a" and "b" in the last piece and only "a" in any
    // other piece, while "a\r\n" gives one line. The line at which walk returned false is included
    // in the count.
    size_t nLine = 0;
    for (size_t nPos = 0; nPos < text.size();) {
        const size_t nBreak = str::FindCrLf(text, nPos);
        if (nBreak == string_view::npos && !bLast)
            break;
        const size_t nEnd = nBreak == string_view::npos ? text.size() : nBreak;
        if (!walk(text.substr(nPos, nEnd - nPos), ++nLine))
            return nLine;
        if (nBreak == string_view::npos)
            break;
        nPos = nBreak + 2;
    }
    return nLine;
}

// Counts the row's values by column; true when a cell of it is empty.
bool CountValues(const string_view* pCells, size_t nColumns, std::vector<size_t>& counts)
{
    // With no columns, the result is false.
    bool bEmpty = false;
    for (size_t c = 0; c < nColumns; ++c) {
        if (pCells[c].empty())
            bEmpty = true;
        else
            ++counts[c];
    }
    return bEmpty;
}

// Notes a walked line for the report: blank ones passed over, and the last
// one that is not blank.
void CountLine(CWalkStats& lines, bool bBlank, size_t nLine)
{
    // For example, lines that are filled, blank, filled, blank give nLines 4, nSkipped 2,
    // nLastFilled 3 and nSkippedBeforeFilled 1, so blanks after the last filled line can be told
    // apart.
    lines.nLines = nLine;
    if (bBlank) {
        ++lines.nSkipped;
        return;
    }
    lines.nLastFilled = nLine;
    lines.nSkippedBeforeFilled = lines.nSkipped;
}

// The values of a line that fitted, for a trace.
void TraceValues(IParseTrace* pTrace, string_view D, const CRecordSlot& slot,
                 const std::vector<CFitCapture>& captures, size_t nAlternative)
{
    if (pTrace == nullptr)
        return;
    const CFitLine& fit = slot.alternatives[nAlternative];
    for (const CFitCapture& capture : captures) {
        // Fields with no column (a negative index) and empty captures give no value.
        const int nColumn = fit.Field(capture.nField).nColumn;
        if (nColumn >= 0 && capture.nLength > 0)
            pTrace->Value(D.substr(capture.nStart, capture.nLength), nColumn);
    }
}

} // namespace

// The end state is not reset here, because Parse overwrites it once the walk is done. The vectors
// keep their capacity.
void CRecordPiece::Clear()
{
    marks.clear();
    markCounts.clear();
    bMarksFull = false;
    strRows.clear();
    strCells.clear();
    cells.clear();
    carried.clear();
    nRows = 0;
    nRowsWithEmpty = 0;
    counts.clear();
    skips.clear();
    nSkips = 0;
    drops.clear();
    nDrops = 0;
    bLast = false;
    lines = CWalkStats();
}

// Every alternative of every slot is tried, and the first that fits ends the search. Otherwise the
// reason comes from the alternative whose fit broke furthest into the line, with the first of
// equal ones winning. For example, breaks at 3, 7 and 7 pick the second alternative.
CLineNote NearestFit(const CRecordTemplate& tpl, size_t nLine, string_view D)
{
    CLineNote note;
    note.nLine = nLine;
    size_t nBest = 0;
    bool bFound = false;
    for (size_t s = 0; s < tpl.GetSlotCount(); ++s) {
        const CRecordSlot& slot = tpl.Slot(s);
        for (size_t a = 0; a < slot.alternatives.size(); ++a) {
            CFitBreak brk;
            if (FitLine(slot.alternatives[a], D, EFitRules::Records, nullptr, &brk)) {
                // It fits a line that no record in progress had room for.
                note.nTemplateLine = slot.templateLines[a];
                note.strReason = "it fits this template line, but no record in progress "
                                 "expects it there";
                return note;
            }
            if (bFound && brk.nAt <= nBest)
                continue;
            bFound = true;
            nBest = brk.nAt;
            note.nTemplateLine = slot.templateLines[a];
            note.strReason = FitBreakText(slot.alternatives[a], D, brk);
        }
    }
    // This is reached only when no slot has any alternative.
    if (!bFound)
        note.strReason = "the template has no lines";
    return note;
}

// The guessing walk's findings, kept in the piece.
class CRecordPieces::CPieceEvents final : public IRecordEvents
{
public:
    // nKept limits how many skips and drops keep their details; the counts go on past that limit.
    CPieceEvents(CRecordPiece& piece, string_view text, const IRowFormatter* pFormatter,
                 size_t nColumns, size_t nKept, const CRecordTemplate& tpl, IParseTrace* pTrace)
        : m_piece(piece), m_text(text), m_pFormatter(pFormatter), m_nColumns(nColumns),
          m_nKept(nKept), m_tpl(tpl), m_pTrace(pTrace)
    {}

    void Row(const string_view* pCells, const size_t* pCarriedFrom) override
    {
        CRecordPiece& p = m_piece;
        ++p.nRows;
        p.nRowsWithEmpty += CountValues(pCells, m_nColumns, p.counts) ? 1 : 0;
        // A row with carried values is kept as cells even when a formatter is given, so the merge
        // can put in the values that the walk that knows holds.
        if (m_pFormatter != nullptr && pCarriedFrom == nullptr) {
            m_pFormatter->FormatRow(p.strRows, pCells, -1);
            return;
        }
        for (size_t c = 0; c < m_nColumns; ++c) {
            // kOwnCell marks a cell that has its own value. Any other cell is noted with its
            // index, its column and the line its value was set on.
            if (pCarriedFrom != nullptr && pCarriedFrom[c] != kOwnCell)
                p.carried.push_back(CRecordPiece::CCarriedCell{p.cells.size(), c, pCarriedFrom[c]});
            // Cells are kept as offsets into strCells rather than as views, because strCells grows
            // and may move.
            p.cells.emplace_back(p.strCells.size(), pCells[c].size());
            p.strCells.append(pCells[c]);
        }
    }

    void Skipped(size_t nLine, string_view D) override
    {
        ++m_piece.nSkips;
        // The offset lets the merge take the line again from the piece's text when it needs its
        // nearest fit.
        if (m_piece.skips.size() < m_nKept)
            m_piece.skips.push_back(CRecordPiece::CSkip{
                nLine, static_cast<size_t>(D.data() - m_text.data()), D.size()});
        if (m_pTrace != nullptr)
            m_pTrace->Skipped(nLine, NearestFit(m_tpl, nLine, D).strReason);
    }

    void Dropped(const CRecordDrop& drop) override
    {
        ++m_piece.nDrops;
        if (m_piece.drops.size() < m_nKept)
            m_piece.drops.push_back(drop);
        // An offset of 0 leaves the line numbers as the piece's own.
        if (m_pTrace != nullptr)
            m_pTrace->Dropped(NoteOf(drop, 0));
    }

    void Fitted(size_t /*nLine*/, string_view D, const CRecordSlot& slot,
                const std::vector<CFitCapture>& captures, size_t nAlternative) override
    {
        TraceValues(m_pTrace, D, slot, captures, nAlternative);
    }

private:
    CRecordPiece& m_piece;
    string_view m_text;
    const IRowFormatter* m_pFormatter;
    size_t m_nColumns;
    size_t m_nKept;
    const CRecordTemplate& m_tpl;
    IParseTrace* m_pTrace;
};

// The findings of the walk that knows, straight to the output and the
// report.
class CRecordPieces::CMergeEvents final : public IRecordEvents
{
public:
    explicit CMergeEvents(CRecordPieces& pieces) : m_pieces(pieces) {}

    void Row(const string_view* pCells, const size_t* /*pCarriedFrom*/) override
    {
        // After the first refusal, no more rows are offered; Pass and Finish report the refusal.
        if (!m_pieces.m_bRefused && !m_pieces.PassRow(pCells))
            m_pieces.m_bRefused = true;
    }

    void Skipped(size_t nLine, string_view D) override
    {
        std::vector<CLineNote> notes;
        IParseTrace* pTrace = m_pieces.m_pTrace;
        // The nearest fit is worked out only when the report lists skipped lines or a trace wants
        // the reason. The skip is counted either way.
        if (m_pieces.m_report.ListsSkipped() || pTrace != nullptr)
            notes.push_back(NearestFit(m_pieces.m_tpl, nLine, D));
        if (pTrace != nullptr)
            pTrace->Skipped(nLine, notes.back().strReason);
        m_pieces.m_report.AddSkipped(1, std::move(notes));
    }

    void Dropped(const CRecordDrop& drop) override
    {
        if (m_pieces.m_pTrace != nullptr)
            m_pieces.m_pTrace->Dropped(NoteOf(drop, 0));
        // The offset is 0 because the walk that knows is already given the text's line numbers.
        m_pieces.m_report.AddDropped(1, {NoteOf(drop, 0)});
    }

    void Fitted(size_t /*nLine*/, string_view D, const CRecordSlot& slot,
                const std::vector<CFitCapture>& captures, size_t nAlternative) override
    {
        TraceValues(m_pieces.m_pTrace, D, slot, captures, nAlternative);
    }

private:
    CRecordPieces& m_pieces;
};

CRecordPieces::CRecordPieces(const CRecordTemplate& tpl, const CString& strJoin, CRowOutput& output,
                             CReportBuilder& report, IParseTrace* pTrace)
    : m_tpl(tpl), m_strJoin(strJoin), m_output(output), m_report(report), m_pTrace(pTrace),
      m_nColumns(tpl.GetCaptions().size()), m_nMaxRecordLines(CRecordWalk::kMaxRecordLines),
      m_pEvents(std::make_unique<CMergeEvents>(*this)), m_walk(tpl, strJoin, *m_pEvents),
      m_counts(m_nColumns, 0)
{
    m_report.SetRecords();
}

CRecordPieces::~CRecordPieces() = default;

void CRecordPieces::SetMaxRecordLines(size_t nLines)
{
    // The limit is kept for the guessing walks that Parse builds, and it is also set on the walk
    // that knows.
    m_nMaxRecordLines = nLines;
    m_walk.SetMaxRecordLines(nLines);
}

std::unique_ptr<IPieceWalk::CScratch> CRecordPieces::NewScratch() const
{
    return std::make_unique<CScratch>();
}

bool CRecordPieces::Parse(CPieceRun& /*run*/, size_t /*k*/, bool bLast, CScratch& /*scratch*/,
                          CPieceRows& rows) const
{
    // A piece passed on leaves its buffers for the next: large pieces of
    // rows cost no page faults after the first few.
    std::unique_ptr<CRecordPiece> pPiece;
    {
        const std::lock_guard<std::mutex> lock(m_poolMutex);
        if (!m_pool.empty()) {
            pPiece = std::move(m_pool.back());
            m_pool.pop_back();
        }
    }
    if (pPiece == nullptr)
        pPiece = std::make_unique<CRecordPiece>();
    CRecordPiece& piece = *pPiece;
    piece.Clear();
    // Clear empties the counts, so they are reset to one zero per column.
    piece.counts.assign(m_nColumns, 0);
    // Carried values are set by the walk that knows them, which takes the
    // rows as cells.
    const IRowFormatter* pFormatter = m_tpl.HasHeaders() ? nullptr : m_output.GetFormatter();
    // Up to m_nMaxMarks + kMaxListed skips and drops keep their details.
    CPieceEvents events(piece, rows.text, pFormatter, m_nColumns,
                        m_nMaxMarks + CParseReport::kMaxListed, m_tpl, m_pTrace);
    CRecordWalk walk(m_tpl, m_strJoin, events, false);
    walk.SetMaxRecordLines(m_nMaxRecordLines);
    // The counts by column at a mark serve formatted rows only; with many
    // columns a piece keeps fewer marks.
    const bool bCounts = pFormatter != nullptr;
    // For example, a budget of kMarkCountBudget with 9 columns lets a piece keep kMarkCountBudget
    // / 10 marks, never fewer than kLeastMarks and never more than m_nMaxMarks.
    const size_t nMaxMarks = bCounts
        ? std::min(m_nMaxMarks, std::max<size_t>(kLeastMarks, kMarkCountBudget / (m_nColumns + 1)))
        : m_nMaxMarks;
    // The counts of mark i start at index i × m_nColumns in markCounts, which is the layout
    // PassFromMark reads.
    const auto mark = [&](size_t nLine) {
        const CRecordState& state = walk.GetState();
        piece.marks.push_back(CRecordPiece::CMark{
            nLine, state.bRecord, state.nPos, piece.nRows, piece.strRows.size(), piece.cells.size(),
            piece.carried.size(), piece.nSkips, piece.nDrops, piece.nRowsWithEmpty});
        if (bCounts)
            piece.markCounts.insert(piece.markCounts.end(), piece.counts.begin(),
                                    piece.counts.end());
        piece.bMarksFull = piece.marks.size() >= nMaxMarks;
    };
    // Mark 0 is the guess's own start, between records. It matches a walk that knows which is also
    // between records at the piece's start.
    mark(0);
    piece.bLast = bLast;
    ForEachLine(rows.text, bLast, [&](string_view line, size_t nLine) {
        // Blank lines are counted for the report but are not given to the walk.
        const bool bBlank = TrimView(line).empty();
        CountLine(piece.lines, bBlank, nLine);
        if (bBlank)
            return true;
        walk.Line(line, nLine);
        const CRecordState& state = walk.GetState();
        // Marks are placed only after lines where the walk is between records or has begun a
        // record on that line. Pass compares its own walk against these states.
        if (!piece.bMarksFull && (!state.bRecord || state.nFirstLine == nLine))
            mark(nLine);
        return true;
    });
    // Line numbers in the end state are the piece's own; PassFromMark shifts them.
    piece.end = walk.GetState();
    rows.pRecords = std::move(pPiece);
    return true;
}

bool CRecordPieces::PassRow(const string_view* pCells)
{
    m_report.AddRows(1);
    m_report.AddRowsWithEmpty(CountValues(pCells, m_nColumns, m_counts) ? 1 : 0);
    return m_output.Row(pCells);
}

bool CRecordPieces::Pass(CPieceRows& rows)
{
    const CRecordPiece& piece = *rows.pRecords;
    const string_view text = rows.text;
    const CRecordState& truth = m_walk.GetState();
    // Where the walk that knows meets the guessing walk.
    size_t iMark = kNone;
    // When the walk that knows is between records at the piece's start, it is in the guess's start
    // state, so everything from mark 0 on is taken.
    if (!truth.bRecord) {
        iMark = 0;
    } else {
        size_t iNext = 1;
        ForEachLine(text, piece.bLast, [&](string_view line, size_t nLine) {
            m_walk.Line(line, m_nLineOffset + nLine);
            // Marks are in line order, so marks before this line can no longer meet.
            while (iNext < piece.marks.size() && piece.marks[iNext].nLine < nLine)
                ++iNext;
            if (iNext >= piece.marks.size() || piece.marks[iNext].nLine != nLine)
                return true;
            const CRecordPiece::CMark& m = piece.marks[iNext];
            const CRecordState& state = m_walk.GetState();
            const bool bMeet = m.bRecord
                ? state.bRecord && state.nPos == m.nPos && state.nFirstLine == m_nLineOffset + nLine
                : !state.bRecord;
            if (bMeet)
                iMark = iNext;
            return !bMeet;
        });
    }
    // When no mark is met, the walk that knows has walked the whole piece and already holds the
    // state after it.
    if (iMark != kNone && !PassFromMark(piece, iMark, text))
        return false;
    m_report.AddWalk(piece.lines, {});
    // The count includes blank lines, so the next piece's line numbers carry on from the right
    // place.
    m_nLineOffset += piece.lines.nLines;
    {
        const std::lock_guard<std::mutex> lock(m_poolMutex);
        // The pool holds at most kPooledPieces pieces; any others are freed together with the
        // rows.
        if (m_pool.size() < kPooledPieces)
            m_pool.push_back(std::move(rows.pRecords));
    }
    return !m_bRefused;
}

bool CRecordPieces::PassFromMark(const CRecordPiece& piece, size_t iMark, string_view text)
{
    const CRecordPiece::CMark& m = piece.marks[iMark];
    const CRecordState& truth = m_walk.GetState();
    // A carried value set before the mark's line, or before the piece, is
    // the one the walk that knows has there.
    const auto setBefore = [&](size_t nFrom) { return nFrom == 0 || nFrom <= m.nLine; };
    // This is the same condition Parse used to choose a formatter, so the rows were formatted and
    // markCounts were kept exactly when this branch runs.
    if (!m_tpl.HasHeaders() && m_output.GetFormatter() != nullptr) {
        if (!m_output.Text(string_view(piece.strRows).substr(m.nText)))
            return false;
        m_report.AddRows(piece.nRows - m.nRows);
        m_report.AddRowsWithEmpty(piece.nRowsWithEmpty - m.nRowsWithEmpty);
        for (size_t c = 0; c < m_nColumns; ++c)
            m_counts[c] += piece.counts[c] - piece.markCounts[iMark * m_nColumns + c];
    } else if (m_nColumns > 0) {
        std::vector<string_view> cells(m_nColumns);
        size_t iCarried = m.nCarried;
        for (size_t nCell = m.nCells; nCell + m_nColumns <= piece.cells.size();
             nCell += m_nColumns) {
            for (size_t c = 0; c < m_nColumns; ++c) {
                const auto& [nOffset, nLength] = piece.cells[nCell + c];
                cells[c] = string_view(piece.strCells).substr(nOffset, nLength);
            }
            // Carried entries are in cell order, so the entries of this row are those whose cell
            // comes before the row's end.
            for (; iCarried < piece.carried.size() &&
                 piece.carried[iCarried].nCell < nCell + m_nColumns;
                 ++iCarried) {
                const CRecordPiece::CCarriedCell& carried = piece.carried[iCarried];
                if (setBefore(carried.nFrom))
                    cells[carried.nColumn] = truth.carriedKnown[carried.nColumn] != 0
                        ? string_view(truth.carried[carried.nColumn])
                        : string_view();
            }
            if (!PassRow(cells.data()))
                return false;
        }
    }
    std::vector<CLineNote> skips;
    // Skips and drops before the mark were reported by the walk that knows. Those after it come
    // from the guess: they are counted in full and listed up to kMaxListed.
    for (size_t i = m.nSkips; i < piece.skips.size() && skips.size() < CParseReport::kMaxListed;
         ++i) {
        const CRecordPiece::CSkip& skip = piece.skips[i];
        skips.push_back(
            NearestFit(m_tpl, m_nLineOffset + skip.nLine, text.substr(skip.nOffset, skip.nLength)));
    }
    m_report.AddSkipped(piece.nSkips - m.nSkips, std::move(skips));
    std::vector<CDropNote> drops;
    for (size_t i = m.nDrops; i < piece.drops.size() && drops.size() < CParseReport::kMaxListed;
         ++i)
        drops.push_back(NoteOf(piece.drops[i], m_nLineOffset));
    m_report.AddDropped(piece.nDrops - m.nDrops, drops);

    // The state after the piece, with the carried values of the walk that
    // knows where the guessing walk did not set them.
    CRecordState state = piece.end;
    // This turns the piece's line numbers into the text's.
    state.ShiftLines(m_nLineOffset);
    for (size_t c = 0; c < m_nColumns; ++c) {
        if (setBefore(piece.end.carriedFrom[c])) {
            state.carried[c] = truth.carried[c];
            state.carriedKnown[c] = truth.carriedKnown[c];
            state.carriedFrom[c] = truth.carriedFrom[c];
        }
    }
    // The walk that knows goes on from this state with the next piece.
    m_walk.SetState(std::move(state));
    return true;
}

bool CRecordPieces::Finish()
{
    m_walk.End();
    m_report.AddColumnValues(m_counts);
    // Once the output has refused, Flush is not called.
    return !m_bRefused && m_output.Flush();
}
