/*
 * Carries out the line walk over a text cut into pieces and turns each piece's values into rows.
 * Parse is const and works only on a scratch and the piece's CPieceRows. It matches the piece,
 * counts values per name, and keeps the rows the piece closes, either as formatted text or as
 * cells, together with the row the piece leaves open and the values before its first row. Pass
 * holds the walk's only state, the open row. It fills that row with a piece's leading values,
 * emits it and then the piece's own rows, and keeps the piece's open row; Finish emits the last
 * one and flushes.
 */
#include "LinePieces.h"

#include "ParseReport.h"
#include "ParseResult.h"
#include "PieceMatcher.h"
#include "PieceRows.h"
#include "RowAssembler.h"
#include "ValueList.h"

using std::string_view;

namespace {

// True if any of the first nColumns cells is empty; an nColumns of 0 gives false.
bool HasEmptyCell(const string_view* pCells, size_t nColumns)
{
    for (size_t c = 0; c < nColumns; ++c) {
        if (pCells[c].empty())
            return true;
    }
    return false;
}

} // namespace

// Buffers reused from piece to piece: each Parse clears the value list and resets the assembler
// rather than building new ones.
struct CLinePieces::CLineScratch final : public IPieceWalk::CScratch
{
    CLineScratch(const std::vector<int>& columnOf, int nColumns) : assembler(columnOf, nColumns) {}

    CValueList values;
    CRowAssembler assembler;
};

CLinePieces::CLinePieces(const CPieceMatcher& matcher, const std::vector<int>& columnOf,
                         CRowOutput& output, CReportBuilder& report, IParseTrace* pTrace)
    : m_matcher(matcher), m_columnOf(columnOf), m_output(output), m_report(report),
      m_pTrace(pTrace),
      m_nNames(static_cast<size_t>(matcher.GetNames().m_listValues.GetNameCount()))
{}

std::unique_ptr<IPieceWalk::CScratch> CLinePieces::NewScratch() const
{
    return std::make_unique<CLineScratch>(m_columnOf, m_output.GetColumnCount());
}

bool CLinePieces::Parse(CPieceRun& run, size_t k, bool bLast, CScratch& scratch,
                        CPieceRows& rows) const
{
    const string_view text = rows.text;
    if (k == 0 && !m_matcher.HasEnoughLines(text)) {
        // With fewer data lines than template lines nothing is recorded.
        rows.eState = bLast ? EPieceState::TooFewLines : EPieceState::FewLines;
        return true;
    }
    size_t j = 0;
    // WaitStart yields j, the template line this piece starts on; if it returns false, Parse
    // fails.
    if (!run.WaitStart(k, j))
        return false;
    // Unless this is the last piece, Skip's result over this piece from j is published before
    // Match runs.
    if (!bLast)
        run.PublishStart(k, m_matcher.Skip(text, j));
    auto& line = static_cast<CLineScratch&>(scratch);
    CValueList& values = line.values;
    values.ClearValues();
    values.BorrowSource(text);
    rows.stats.Reset(m_nNames);
    // A stopped match still keeps the values taken before the stop, and those are counted and
    // turned into rows below.
    if (!m_matcher.Match(text, j, bLast, values, &rows.stats))
        rows.eState = EPieceState::Stopped;
    // The piece's text may be read again for the next piece before the
    // report takes the stop: it gets a copy.
    rows.strStopText.assign(rows.stats.stopText.substr(0, CParseReport::kMaxLineText));
    rows.stats.stopText = {};
    rows.valueCounts.assign(m_nNames, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto nName = static_cast<size_t>(values.NameIndexAt(i));
        ++rows.valueCounts[nName];
        // Only non-empty values of a name mapped to a column (>= 0) go to the trace.
        if (m_pTrace != nullptr && m_columnOf[nName] >= 0 && !values.ValueAt(i).empty())
            m_pTrace->Value(values.ValueAt(i), m_columnOf[nName]);
    }
    KeepRows(line, rows);
    return true;
}

// The rows of the piece's values, formatted where the sink can take text.
void CLinePieces::KeepRows(CLineScratch& scratch, CPieceRows& rows) const
{
    CRowAssembler& assembler = scratch.assembler;
    const CValueList& values = scratch.values;
    assembler.Reset();
    const int nColumns = assembler.GetColumnCount();
    // A negative column count counts as zero cells for the empty-cell test.
    const auto nCells = static_cast<size_t>(nColumns > 0 ? nColumns : 0);
    if (const IRowFormatter* pFormatter = m_output.GetFormatter()) {
        // The piece's source size serves as a first guess at the size of its formatted rows.
        rows.strRows.reserve(values.GetSource().size());
        assembler.Add(values, [&](const string_view* pCells) {
            pFormatter->FormatRow(rows.strRows, pCells, -1);
            ++rows.nRows;
            rows.nRowsWithEmpty += HasEmptyCell(pCells, nCells) ? 1 : 0;
        });
    } else {
        assembler.Add(values, [&](const string_view* pCells) {
            // Rows are stored flat, nColumns cells each, and Pass slices them back by the same
            // count.
            rows.cells.insert(rows.cells.end(), pCells, pCells + nColumns);
            ++rows.nRows;
            rows.nRowsWithEmpty += HasEmptyCell(pCells, nCells) ? 1 : 0;
        });
    }
    // These are values before the piece's first row, keyed by column; they belong to the row an
    // earlier piece left open, and they are copied into strings here.
    for (const auto& [nCol, value] : assembler.GetPrefix())
        rows.prefix.emplace_back(nCol, CString(value));
    rows.bHasRow = assembler.HasOpenRow();
    // The open row is copied out, because the assembler is reset by the next Parse on this
    // scratch.
    if (rows.bHasRow)
        rows.lastRow.assign(assembler.GetOpenRow().begin(), assembler.GetOpenRow().end());
}

bool CLinePieces::PassOpenRow()
{
    const std::vector<string_view> cells(m_openRow.begin(), m_openRow.end());
    if (!m_output.Row(cells.data()))
        return false;
    m_report.AddRows(1);
    m_report.AddRowsWithEmpty(HasEmptyCell(cells.data(), cells.size()) ? 1 : 0);
    return true;
}

// Passes on what a piece closes: the row open before it, then its own.
bool CLinePieces::Pass(CPieceRows& rows)
{
    if (rows.eState == EPieceState::TooFewLines)
        m_report.TooFewLines();
    // The stop-text view is pointed at the piece's own copy before the report reads it.
    rows.stats.stopText = rows.strStopText;
    m_report.AddWalk(rows.stats, rows.valueCounts);
    // Leading values fill the open row only when one exists; with no row open, they are dropped.
    if (m_bOpen) {
        for (auto& [nCol, strValue] : rows.prefix)
            m_openRow[static_cast<size_t>(nCol)] = std::move(strValue);
    }
    // A piece that leaves no row open returns here, so the earlier open row stays open for later
    // pieces' leading values.
    if (!rows.bHasRow)
        return true;
    // The open row is closed by this piece's first row, so it is emitted before the piece's own
    // rows.
    if (m_bOpen && !PassOpenRow())
        return false;
    m_report.AddRows(rows.nRows);
    m_report.AddRowsWithEmpty(rows.nRowsWithEmpty);
    if (m_output.GetFormatter() != nullptr) {
        if (!m_output.Text(rows.strRows))
            return false;
    } else {
        const auto nColumns = static_cast<size_t>(m_output.GetColumnCount());
        // The nColumns > 0 test keeps the loop from spinning when there are no columns.
        for (size_t i = 0; i + nColumns <= rows.cells.size() && nColumns > 0; i += nColumns) {
            if (!m_output.Row(rows.cells.data() + i))
                return false;
        }
    }
    // The piece's open row replaces the one just emitted.
    m_openRow = std::move(rows.lastRow);
    m_bOpen = true;
    return true;
}

// The last open row is emitted only if one exists, and Flush runs only if that emit succeeds.
bool CLinePieces::Finish() { return (!m_bOpen || PassOpenRow()) && m_output.Flush(); }
