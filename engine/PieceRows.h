#pragma once
// What one piece of a text gives on a worker thread, before the pieces are
// put in order: its text, and what the walk made of it.

#include "LineWalk.h"
#include "RecordWalk.h"
#include "framework/StringTypes.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// The record walk of a piece from a guess: that no record is in progress at
// its start and that nothing carried down is known. Marks note where the
// guess can be checked against the walk that knows.
struct CRecordPiece
{
    // After a line (from 1 in the piece; 0 before its first), the walk was
    // between records or had just begun one, and had given this much.
    struct CMark
    {
        size_t nLine = 0;
        bool bRecord = false;
        size_t nPos = 0;
        size_t nRows = 0;
        size_t nText = 0;  // of the formatted rows
        size_t nCells = 0; // of the rows kept as cells
        size_t nCarried = 0;
        size_t nSkips = 0;
        size_t nDrops = 0;
        size_t nRowsWithEmpty = 0;
    };
    struct CSkip
    {
        size_t nLine = 0;
        size_t nOffset = 0; // the trimmed line in the piece's text
        size_t nLength = 0;
    };
    // A cell that holds a carried value: the line its value was set on, 0
    // for one carried from before the piece (not known to this walk).
    struct CCarriedCell
    {
        size_t nCell = 0;
        size_t nColumn = 0;
        size_t nFrom = 0;
    };

    // The marks: a limited number of them, each with its counts by column
    // in markCounts.
    std::vector<CMark> marks;
    std::vector<size_t> markCounts;
    bool bMarksFull = false;

    // The rows: formatted, or as cells (in strCells) where the sink takes
    // cells or carried values must be set by the walk that knows them.
    CString strRows;
    CString strCells;
    std::vector<std::pair<size_t, size_t>> cells;
    std::vector<CCarriedCell> carried;
    size_t nRows = 0;
    size_t nRowsWithEmpty = 0;
    std::vector<size_t> counts; // of values by column

    // The first skips and drops; the counts go on.
    std::vector<CSkip> skips;
    size_t nSkips = 0;
    std::vector<CRecordDrop> drops;
    size_t nDrops = 0;

    bool bLast = false; // the text's last piece
    CWalkStats lines;   // the lines walked, for the report
    CRecordState end;   // the state after the piece

    // Empties the piece for the next, keeping the memory it has.
    void Clear();
};

// Where a piece stands: not yet parsed, parsed, or what ended the run in it.
enum class EPieceState {
    Pending,
    Parsed,
    PastEnd,     // the text has no such piece
    Stopped,     // the walk stopped in this piece
    Failed,      // strError says why
    FewLines,    // the first piece is too short to apply the line-count rule
    TooFewLines, // the whole text has fewer lines than the template
};

struct CPieceRows
{
    EPieceState eState = EPieceState::Pending;
    bool bAscii = true; // read the same as UTF-8 and as Windows-1252
    CString strError;
    std::string_view text;               // the piece
    std::unique_ptr<CString> pText;      // where the text is kept, when it is the piece's own
    std::shared_ptr<const void> pShared; // or the stream's bytes it lies in

    // The line walk: the values that belong to the row open before the
    // piece, the rows a later value of the piece closes, and the cells of
    // the row it leaves open.
    std::vector<std::pair<int, CString>> prefix;
    bool bHasRow = false;
    CString strRows;                     // the closed rows, formatted
    std::vector<std::string_view> cells; // the closed rows, unformatted
    std::vector<CString> lastRow;
    size_t nRows = 0; // closed rows, formatted or not
    size_t nRowsWithEmpty = 0;
    CWalkStats stats; // its stop text is strStopText
    CString strStopText;
    std::vector<size_t> valueCounts; // by name index

    // The record walk.
    std::unique_ptr<CRecordPiece> pRecords;
};
