#pragma once
// The record walk over the pieces of a text, with the rows and the report
// of one walk from the text's start.
//
// A piece cannot tell on its own whether a record is in progress where it
// starts, nor what header lines carried down before it. Each piece is
// walked on a worker from a guess: between records, nothing carried known.
// The pieces are then handed on in order by a walk that knows: it walks a
// piece's first lines itself, from the state the pieces before left, until
// its state is that of the guessing walk after the same line (between
// records, or in a record begun at the same line); from there on the
// guessing walk's rows, skips and drops are the same, but for carried
// values, which the walk that knows sets. Where the two never meet, the
// walk that knows walks the whole piece.

#include "ParseReport.h"
#include "PieceRun.h"
#include "RecordWalk.h"

#include <memory>
#include <mutex>
#include <vector>

class CRecordTemplate;
struct CRecordPiece;

class CRecordPieces final : public IPieceWalk
{
public:
    CRecordPieces(const CRecordTemplate& tpl, const CString& strJoin, CRowOutput& output,
                  CReportBuilder& report, IParseTrace* pTrace = nullptr);
    ~CRecordPieces() override;
    CRecordPieces(const CRecordPieces&) = delete;
    CRecordPieces& operator=(const CRecordPieces&) = delete;

    std::unique_ptr<CScratch> NewScratch() const override;
    bool KeepsText() const override { return true; }
    bool Parse(CPieceRun& run, size_t k, bool bLast, CScratch& scratch,
               CPieceRows& rows) const override;
    bool Pass(CPieceRows& rows) override;
    bool Finish() override;
    CString GetError() const override { return m_output.GetError(); }

    // Records of more lines are dropped (for tests).
    void SetMaxRecordLines(size_t nLines);
    // The marks a piece keeps (for tests: few marks make the walk that
    // knows walk whole pieces).
    void SetMaxMarks(size_t nMarks) { m_nMaxMarks = nMarks; }

    static constexpr size_t kMaxMarks = 1024;
    // The counts by column that a piece keeps at its marks, at most (the
    // marks are at least kLeastMarks).
    static constexpr size_t kMarkCountBudget = 32768;
    static constexpr size_t kLeastMarks = 16;
    // Pieces passed on whose buffers are kept for the next.
    static constexpr size_t kPooledPieces = 32;

private:
    class CPieceEvents;
    class CMergeEvents;

    // Hands on the guessing walk's findings from mark iMark on, with the
    // carried values the walk that knows has there.
    bool PassFromMark(const CRecordPiece& piece, size_t iMark, std::string_view text);
    bool PassRow(const std::string_view* pCells);

    const CRecordTemplate& m_tpl;
    CString m_strJoin;
    CRowOutput& m_output;
    CReportBuilder& m_report;
    IParseTrace* m_pTrace;
    size_t m_nColumns;
    size_t m_nMaxRecordLines;
    size_t m_nMaxMarks = kMaxMarks;

    // The walk that knows, and the lines of the pieces it has passed.
    std::unique_ptr<CMergeEvents> m_pEvents;
    CRecordWalk m_walk;
    size_t m_nLineOffset = 0;
    bool m_bRefused = false; // the output refused a row
    std::vector<size_t> m_counts;
    mutable std::mutex m_poolMutex;
    mutable std::vector<std::unique_ptr<CRecordPiece>> m_pool;
};

// The template line that comes nearest to fitting D, and why it does not.
CLineNote NearestFit(const CRecordTemplate& tpl, size_t nLine, std::string_view D);
