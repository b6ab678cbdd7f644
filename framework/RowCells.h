#pragma once
// The packed cells of a list row: for each cell, its length as a
// little-endian base-128 number followed by its bytes; trailing cells that
// were never set are absent.

#include <cstddef>
#include <string_view>

namespace rowcells {

// Reads the base-128 length at nPos; moves nPos past it.
inline size_t ReadLength(std::string_view s, size_t& nPos)
{
    size_t nValue = 0;
    int nShift = 0;
    for (;;) {
        const auto by = static_cast<unsigned char>(s[nPos++]);
        nValue |= static_cast<size_t>(by & 0x7F) << nShift;
        if ((by & 0x80) == 0)
            return nValue;
        nShift += 7;
    }
}

// The offset after the cell whose length prefix is at nPos.
inline size_t CellEnd(std::string_view s, size_t nPos)
{
    const size_t nLen = ReadLength(s, nPos);
    return nPos + nLen;
}

// Offset of cell nSubItem's length prefix, or npos when the row stores fewer
// cells; nCount receives the number of cells walked over.
inline size_t FindCell(std::string_view s, int nSubItem, int& nCount)
{
    size_t nPos = 0;
    nCount = 0;
    while (nPos < s.size()) {
        if (nCount == nSubItem)
            return nPos;
        nPos = CellEnd(s, nPos);
        ++nCount;
    }
    return std::string_view::npos;
}

// The text of cell nSubItem; empty when the row stores fewer cells.
inline std::string_view CellAt(std::string_view s, int nSubItem)
{
    int nCount = 0;
    size_t nPos = FindCell(s, nSubItem, nCount);
    if (nPos == std::string_view::npos)
        return {};
    const size_t nLen = ReadLength(s, nPos);
    return s.substr(nPos, nLen);
}

} // namespace rowcells
