/*
 * Keeps the packed cells of list rows in large shared blocks, each CListRow recording its block,
 * offset and size. New bytes go at the tail of the last block, and a row that ends the store can
 * grow or shrink in place. Any other edited row is rebuilt in a scratch string and stored anew,
 * which leaves its old bytes dead. The live and dead byte counts feed IsWasteful, and Compact then
 * copies every row of the given row sets into fresh blocks. A row of size 0 owns no bytes.
 */
#include "RowStore.h"

#include "Memory.h"
#include "RowCells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

using rowcells::CellEnd;
using rowcells::FindCell;

namespace {

// Rows share blocks of this size; a longer row gets a block of its own.
constexpr size_t kBlockSize = size_t{4} << 20;
// A block larger than kBlockSize is rounded up to a multiple of this. aligned_alloc needs a size
// that is a multiple of the alignment.
constexpr size_t kBlockAlign = size_t{2} << 20;
// Once this much of the store belongs to no row, and more than is in use,
// the live rows are copied together.
constexpr size_t kCompactAfter = size_t{64} << 20;

// Bytes in the base-128 form of nValue: 127 takes 1, 128 takes 2, 16384 takes 3.
size_t LengthSize(size_t nValue)
{
    size_t n = 1;
    for (; nValue >= 0x80; nValue >>= 7)
        ++n;
    return n;
}

// Seven bits per byte, low bits first, with the high bit set on every byte but the last. 300
// becomes 0xAC 0x02.
char* PutLength(char* p, size_t nValue)
{
    while (nValue >= 0x80) {
        *p++ = static_cast<char>((nValue & 0x7F) | 0x80);
        nValue >>= 7;
    }
    *p++ = static_cast<char>(nValue);
    return p;
}

void AppendLength(std::string& s, size_t nValue)
{
    // Ten bytes hold any 64-bit length at seven bits each.
    char buf[10];
    s.append(buf, static_cast<size_t>(PutLength(buf, nValue) - buf));
}

} // namespace

void CRowStore::CFreeBlock::operator()(char* p) const { std::free(p); }

std::string_view CRowStore::RowBytes(const CListRow& row) const
{
    // Size 0 is checked first, so an empty row never indexes m_blocks, which may itself be empty.
    if (row.nSize == 0)
        return {};
    return {m_blocks[row.nBlock].get() + row.nOffset, row.nSize};
}

std::string_view CRowStore::CellOf(const CListRow& row, int nSubItem) const
{
    return rowcells::CellAt(RowBytes(row), nSubItem);
}

bool CRowStore::EndsStore(const CListRow& row) const
{
    // Only the bytes at the very end of the last block can be given back without overlapping
    // another row.
    return row.nSize != 0 && row.nBlock + 1 == m_blocks.size() &&
        row.nOffset + row.nSize == m_nTailUsed;
}

char* CRowStore::Allocate(size_t nBytes, CListRow& row)
{
    if (nBytes > UINT32_MAX)
        throw std::length_error("list row too long");
    // A new block is taken when the tail lacks room, and the rest of the old block stays unused. A
    // 5 MiB row gets a 6 MiB block; a small row gets 4 MiB.
    if (m_blocks.empty() || m_nTailUsed + nBytes > m_blockSizes.back()) {
        const size_t nSize = std::max(kBlockSize, (nBytes + kBlockAlign - 1) & ~(kBlockAlign - 1));
        char* p = static_cast<char*>(std::aligned_alloc(kBlockAlign, nSize));
        if (p == nullptr)
            throw std::bad_alloc();
        mem::AdviseHugePages(p, nSize);
        m_blocks.emplace_back(p);
        m_blockSizes.push_back(nSize);
        // m_nTailUsed only ever describes the last block.
        m_nTailUsed = 0;
    }
    row.nBlock = static_cast<std::uint32_t>(m_blocks.size() - 1);
    row.nOffset = static_cast<std::uint32_t>(m_nTailUsed);
    row.nSize = static_cast<std::uint32_t>(nBytes);
    m_nTailUsed += nBytes;
    m_nLiveBytes += nBytes;
    return m_blocks.back().get() + row.nOffset;
}

void CRowStore::ForgetRow(const CListRow& row)
{
    // A row at the tail is handed back by lowering the tail. Any other row's bytes stay dead until
    // Compact.
    if (EndsStore(row))
        m_nTailUsed -= row.nSize;
    else
        m_nDeadBytes += row.nSize;
    m_nLiveBytes -= row.nSize;
}

void CRowStore::StoreRow(CListRow& row, std::string_view bytes)
{
    // A tail row that still fits in its block is rewritten where it is, and the tail moves to its
    // new end.
    if (EndsStore(row) && row.nOffset + bytes.size() <= m_blockSizes.back()) {
        std::memmove(m_blocks.back().get() + row.nOffset, bytes.data(), bytes.size());
        m_nLiveBytes = m_nLiveBytes - row.nSize + bytes.size();
        m_nTailUsed = row.nOffset + bytes.size();
        row.nSize = static_cast<std::uint32_t>(bytes.size());
        return;
    }
    // The old bytes are released before Allocate runs. nSize is 0 so that empty bytes leave an
    // empty row.
    ForgetRow(row);
    row.nSize = 0;
    if (!bytes.empty())
        std::memcpy(Allocate(bytes.size(), row), bytes.data(), bytes.size());
}

bool CRowStore::IsWasteful() const
{
    // Compaction needs at least 64 MiB dead and no less dead than live, so a large store is not
    // recopied for a small waste.
    return m_nDeadBytes >= kCompactAfter && m_nDeadBytes >= m_nLiveBytes;
}

// Every row that points into the store must be in rowSets, because the old blocks are freed on
// return. Rows are repacked in the order of the sets.
void CRowStore::Compact(const std::vector<CRowVector*>& rowSets)
{
    std::vector<CBlock> oldBlocks;
    oldBlocks.swap(m_blocks);
    m_blockSizes.clear();
    m_nTailUsed = 0;
    m_nLiveBytes = 0;
    m_nDeadBytes = 0;
    for (CRowVector* pRows : rowSets) {
        for (CListRow& row : *pRows) {
            if (row.nSize == 0)
                continue;
            const char* pOld = oldBlocks[row.nBlock].get() + row.nOffset;
            std::memcpy(Allocate(row.nSize, row), pOld, row.nSize);
        }
    }
}

void CRowStore::Clear()
{
    m_blocks.clear();
    m_blockSizes.clear();
    m_nTailUsed = 0;
    m_nLiveBytes = 0;
    m_nDeadBytes = 0;
}

void CRowStore::SetCell(CListRow& row, int nSubItem, std::string_view text)
{
    const std::string_view bytes = RowBytes(row);
    int nCount = 0;
    const size_t nPos = FindCell(bytes, nSubItem, nCount);
    // The cell lies past the stored cells, so each missing cell becomes a single zero length byte.
    // A row of 2 cells set at cell 4 gets two zero bytes, then the length, then the text.
    if (nPos == std::string::npos) {
        // Appended after the stored cells: where the row ends the store and
        // the block has room, the new bytes go straight after it.
        const size_t nMissing = static_cast<size_t>(nSubItem - nCount);
        const size_t nAdd = nMissing + LengthSize(text.size()) + text.size();
        const bool bNew = row.nSize == 0;
        // A row without bytes gets fresh space from Allocate, which already counts it. Only an
        // extended tail row needs the counts updated by hand below.
        if (bNew || (EndsStore(row) && m_nTailUsed + nAdd <= m_blockSizes.back())) {
            char* p = bNew ? Allocate(nAdd, row) : m_blocks.back().get() + m_nTailUsed;
            std::memset(p, 0, nMissing);
            p = PutLength(p + nMissing, text.size());
            std::memcpy(p, text.data(), text.size());
            if (!bNew) {
                m_nTailUsed += nAdd;
                m_nLiveBytes += nAdd;
                row.nSize = static_cast<std::uint32_t>(row.nSize + nAdd);
            }
            return;
        }
        // Otherwise the whole row is rebuilt in m_strScratch and stored anew.
        m_strScratch.assign(bytes);
        m_strScratch.append(nMissing, '\0');
        AppendLength(m_strScratch, text.size());
        m_strScratch.append(text);
        StoreRow(row, m_strScratch);
        return;
    }
    // An existing cell is replaced from its length prefix to its end.
    SpliceRow(row, nPos, CellEnd(bytes, nPos), text);
}

void CRowStore::InsertCell(CListRow& row, int nSubItem)
{
    int nCount = 0;
    const size_t nPos = FindCell(RowBytes(row), nSubItem, nCount);
    // An absent cell already reads as empty, so inserting one there changes nothing.
    if (nPos != std::string::npos)
        SpliceRow(row, nPos, nPos, std::string_view());
}

void CRowStore::EraseCell(CListRow& row, int nSubItem)
{
    const std::string_view bytes = RowBytes(row);
    int nCount = 0;
    const size_t nPos = FindCell(bytes, nSubItem, nCount);
    // Erasing a cell the row does not store changes nothing.
    if (nPos != std::string::npos)
        SpliceRow(row, nPos, CellEnd(bytes, nPos), std::nullopt);
}

void CRowStore::SpliceRow(CListRow& row, size_t nFrom, size_t nTo,
                          std::optional<std::string_view> cellText)
{
    const std::string_view bytes = RowBytes(row);
    // bytes views the row's current storage, so it is copied out before StoreRow may overwrite or
    // abandon it.
    m_strScratch.assign(bytes.substr(0, nFrom));
    // nullopt drops the range with nothing in its place; an empty view writes an empty cell, one
    // zero byte.
    if (cellText) {
        AppendLength(m_strScratch, cellText->size());
        m_strScratch.append(*cellText);
    }
    m_strScratch.append(bytes.substr(nTo));
    StoreRow(row, m_strScratch);
}

void CRowStore::StoreCells(CListRow& row, const std::string_view* pTexts, int nCount)
{
    size_t nBytes = 0;
    for (int j = 0; j < nCount; ++j)
        nBytes += LengthSize(pTexts[j].size()) + pTexts[j].size();
    // With no texts the row still stores one empty cell, so its size is not 0.
    if (nCount == 0)
        nBytes = 1; // an empty first cell, as InsertItem stores it
    char* p = Allocate(nBytes, row);
    if (nCount == 0)
        *p = 0;
    for (int j = 0; j < nCount; ++j) {
        p = PutLength(p, pTexts[j].size());
        if (!pTexts[j].empty())
            std::memcpy(p, pTexts[j].data(), pTexts[j].size());
        p += pTexts[j].size();
    }
}
