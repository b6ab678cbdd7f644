#pragma once
// Which rows of the result list are shown and in what order: a filter on
// the cells' texts and a sort by one column. The list keeps the rows the
// filter hides aside and calls Arrange whenever either changes.

#include "ListRow.h"
#include "StringTypes.h"
#include "WorkProgress.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

struct CRowArrangement
{
    // -1: the order in which the rows were added.
    int nSortColumn = -1;
    bool bDescending = false;
    // Rows with a cell that contains it, ASCII letters of either case
    // alike, are shown; an empty text shows every row.
    CString strFilter;
    // -1: a cell of any column.
    int nFilterColumn = -1;
};

namespace listorder {

// The packed cells of a row (RowCells.h).
using CBytesOf = std::function<std::string_view(const CListRow&)>;

// Puts the rows of shown and hidden together, moves those the filter does
// not match to hidden (in the order they were added, none selected) and
// sorts the others: by the column's texts in byte order, or by value where
// every non-empty cell of the column is a number; rows that tie stay in the
// order they were added, and a descending sort keeps that order for them.
void Arrange(CRowVector& shown, CRowVector& hidden, const CRowArrangement& arrangement,
             const CBytesOf& bytesOf);

// The rows an arrangement shows, in its order, and those it hides.
struct CArrangedRows
{
    CRowVector shown;
    CRowVector hidden;
};

// What Arrange does, with shown and hidden only read, so that another
// thread may work it out while they are read elsewhere too: the result is
// written to arranged. pPrevious: the arrangement shown and hidden are in,
// when they are (null: not known), so that a filter that only hides more
// rows need not sort again. False when pProgress was cancelled; arranged is
// then of no use.
bool ArrangeInto(const CRowVector& shown, const CRowVector& hidden,
                 const CRowArrangement& arrangement, const CRowArrangement* pPrevious,
                 const CBytesOf& bytesOf, CArrangedRows& arranged, CWorkProgress* pProgress);

// An integer or decimal with an optional sign: "-12", "+3.50", ".5", "7.".
bool IsNumber(std::string_view text);
// Compares two texts for which IsNumber holds by their values: <0, 0, >0.
int CompareNumbers(std::string_view a, std::string_view b);
// Whether text contains strLowerNeedle (whose ASCII letters are lower case),
// ASCII letters of either case alike; other bytes match themselves.
bool ContainsNoCase(std::string_view text, std::string_view strLowerNeedle);

} // namespace listorder

namespace listorder {

// Moves the selected rows out of rows, keeping the order of both.
CRowVector TakeSelected(CRowVector& rows);
// Moves the rows whose place in the order of adding is in sortedSeqs out of
// rows, keeping the order of both.
CRowVector TakeBySeq(CRowVector& rows, const std::vector<std::uint32_t>& sortedSeqs);

} // namespace listorder
