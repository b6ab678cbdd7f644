#pragma once
// The line walk over the pieces of a text: each piece's values form the
// rows that a later value of the piece closes; the row a piece leaves open
// takes the values of the next piece that come before its first row.

#include "PieceRun.h"

#include <vector>

class CPieceMatcher;
class CReportBuilder;

class CLinePieces final : public IPieceWalk
{
public:
    // pTrace hears of every value (for a text parsed as one piece).
    CLinePieces(const CPieceMatcher& matcher, const std::vector<int>& columnOf, CRowOutput& output,
                CReportBuilder& report, IParseTrace* pTrace = nullptr);

    std::unique_ptr<CScratch> NewScratch() const override;
    bool KeepsText() const override { return m_output.GetFormatter() == nullptr; }
    bool Parse(CPieceRun& run, size_t k, bool bLast, CScratch& scratch,
               CPieceRows& rows) const override;
    bool Pass(CPieceRows& rows) override;
    bool Finish() override;
    CString GetError() const override { return m_output.GetError(); }

private:
    struct CLineScratch;

    void KeepRows(CLineScratch& scratch, CPieceRows& rows) const;
    bool PassOpenRow();

    const CPieceMatcher& m_matcher;
    const std::vector<int>& m_columnOf;
    CRowOutput& m_output;
    CReportBuilder& m_report;
    IParseTrace* m_pTrace;
    const size_t m_nNames;

    // The row the pieces passed on leave open.
    bool m_bOpen = false;
    std::vector<CString> m_openRow;
};
