#pragma once
// Tab-delimited and comma-separated text: one line per row, cells joined by
// the separator, no quoting for tabs; a CSV cell holding a comma, a double
// quote, a CR or an LF is written between double quotes with its quotes
// doubled. Text mode, as a file written in text mode stores it, writes every
// LF as CR LF, the LFs inside cells included. Files may write the cells that
// a spreadsheet would run as formulas as text instead, behind an apostrophe.

#include "TextRowSink.h"
#include "framework/RowSink.h"
#include "framework/StringTypes.h"

#include <string_view>
#include <vector>

class CListCtrl;
class ISink;

// Whether a spreadsheet that opens the text would take the cell for a
// formula: it starts with "=", "@", a tab or a CR, or with "+" or "-" and is
// no plain number. A plain number is a sign, digits with at most one decimal
// point among them (at least one digit; "-5", "+3.2", "-.5", "5."), and an
// optional exponent: "e" or "E", an optional sign and digits ("-1e5",
// "+2E-3"). A sign alone computes nothing and is no formula either.
bool RunsAsFormula(std::string_view cell);

class CDelimitedFormat
{
public:
    // Whether cells may hold line feeds, which text mode stores as CR LF as
    // it does the line ends. Cells cut from the lines of a text never do,
    // and are then not searched for them.
    enum class ECellLineFeeds { Possible, Never };

    // How cells that RunsAsFormula are written: as they are, or as text,
    // led by an apostrophe (inside the quotes of a quoted CSV cell). Tab
    // text has no quoting, so a spreadsheet takes each piece of a cell
    // between its tabs, CRs and LFs for a cell of its own: as text, each
    // such piece that is a formula gets the apostrophe too.
    enum class EFormulas { AsTheyAre, AsText };

    CDelimitedFormat(char chSeparator, bool bTextMode,
                     ECellLineFeeds eCells = ECellLineFeeds::Possible,
                     EFormulas eFormulas = EFormulas::AsTheyAre)
        : m_chSeparator(chSeparator), m_bTextMode(bTextMode),
          m_bCheckCells(bTextMode && eCells == ECellLineFeeds::Possible), m_eFormulas(eFormulas)
    {}
    // One row of nCount cells; may be used from several threads at once.
    void AppendRow(CString& strOut, const std::string_view* pCells, int nCount) const;
    // The column captions, whole, as one line, written as cells are; each
    // CR and LF of a caption is written as a space, so that the line stays
    // one line.
    void AppendHeader(CString& strOut, const std::vector<CTableColumn>& columns) const;

private:
    char m_chSeparator;
    bool m_bTextMode;
    bool m_bCheckCells;
    EFormulas m_eFormulas;
};

// Delimited text of the rows it takes, into a byte sink: the captions first
// when asked for, then the rows.
class CDelimitedSink final : public CTextRowSink
{
public:
    CDelimitedSink(ISink& target, const CDelimitedFormat& format, bool bHeader,
                   bool bBackground = false)
        : CTextRowSink(target, bBackground), m_format(format), m_bHeader(bHeader)
    {}

    bool BeginRows(const std::vector<CTableColumn>& columns) override;
    bool EndRows() override { return Flush(); }
    void FormatRow(CString& strOut, const std::string_view* pCells, int nImage) const override;

private:
    CDelimitedFormat m_format;
    bool m_bHeader;
    int m_nColumns = 0;
};
