#pragma once
// One row of the result list as the list keeps it: where its packed cells
// lie in the list's store, its image, its place in the order in which rows
// were added, and whether it is selected.

#include "Memory.h"

#include <cstdint>
#include <vector>

struct CListRow
{
    CListRow() : nSeq(0), bSelected(0) {}

    std::uint32_t nBlock = 0;
    std::uint32_t nOffset = 0;
    std::uint32_t nSize = 0;
    int nImage = -1;
    // Rows ordered by it are in the order the parse gave them.
    std::uint32_t nSeq : 31;
    std::uint32_t bSelected : 1;
};

using CRowVector = std::vector<CListRow, mem::CLargeAllocator<CListRow>>;
