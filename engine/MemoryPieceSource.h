#pragma once
// The pieces of a joined text in memory, each cut just after a CR LF.

#include "PieceSource.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CMemoryPieceSource final : public IPieceSource
{
public:
    // The text must stay as it is while the pieces are read.
    CMemoryPieceSource(std::string_view text, std::uint64_t nPieceSize);

    size_t GetCount() const override { return m_starts.size(); }
    bool Read(size_t k, bool bUtf8, CPieceText& piece, CPieceBuffers& buffers,
              CString& strError) override;

private:
    std::string_view m_text;
    std::vector<size_t> m_starts; // where the pieces start
};
