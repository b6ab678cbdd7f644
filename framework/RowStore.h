#pragma once
// The bytes of the result list's rows. The cells of a row are packed into
// one run of bytes (RowCells.h); the runs of all rows live in large shared
// blocks, so a row costs no allocation of its own. A row that changes moves
// to the end of the store unless it is already there; the list compacts the
// store once most of it is left behind.

#include "ListRow.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CRowStore
{
public:
    std::string_view RowBytes(const CListRow& row) const;
    // Empty when the row stores fewer cells.
    std::string_view CellOf(const CListRow& row, int nSubItem) const;
    void SetCell(CListRow& row, int nSubItem, std::string_view text);
    // An empty cell before cell nSubItem, where the row stores that cell.
    void InsertCell(CListRow& row, int nSubItem);
    void EraseCell(CListRow& row, int nSubItem);
    // Gives a new row the first nCount cells of pTexts (an empty first cell
    // when nCount is 0).
    void StoreCells(CListRow& row, const std::string_view* pTexts, int nCount);
    // The row's bytes belong to no row any more.
    void ForgetRow(const CListRow& row);
    // Whether most of the store belongs to no row.
    bool IsWasteful() const;
    // Copies the bytes of every row of rowSets together; those must be all
    // the rows the store holds.
    void Compact(const std::vector<CRowVector*>& rowSets);
    void Clear();

private:
    struct CFreeBlock
    {
        void operator()(char* p) const;
    };
    using CBlock = std::unique_ptr<char, CFreeBlock>;

    // Stores the row with its bytes from nFrom to nTo replaced by a cell of
    // cellText, or by nothing without one.
    void SpliceRow(CListRow& row, size_t nFrom, size_t nTo,
                   std::optional<std::string_view> cellText);
    // Gives the row the bytes of bytes, in place when it ends the store.
    void StoreRow(CListRow& row, std::string_view bytes);
    bool EndsStore(const CListRow& row) const;
    // Room for nBytes at the end of the store.
    char* Allocate(size_t nBytes, CListRow& row);

    std::vector<CBlock> m_blocks;
    std::vector<size_t> m_blockSizes;
    size_t m_nTailUsed = 0; // bytes taken in the last block
    size_t m_nLiveBytes = 0;
    size_t m_nDeadBytes = 0;
    std::string m_strScratch;
};
