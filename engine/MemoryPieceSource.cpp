#include "MemoryPieceSource.h"

#include "framework/StringUtil.h"

#include <algorithm>

CMemoryPieceSource::CMemoryPieceSource(std::string_view text, std::uint64_t nPieceSize)
    : m_text(text)
{
    // The cuts are found once, in order, so that a line longer than a piece
    // is searched once; a cut that would leave nothing after it is dropped,
    // so that only the last piece may lack its closing CR LF.
    const size_t nStep = static_cast<size_t>(std::max<std::uint64_t>(nPieceSize, 1));
    m_starts.push_back(0);
    for (size_t nNominal = nStep; nNominal < text.size();) {
        const size_t nBreak = str::FindCrLf(text, std::max(nNominal, m_starts.back()));
        if (nBreak == std::string_view::npos || nBreak + 2 >= text.size())
            break;
        m_starts.push_back(nBreak + 2);
        nNominal = std::max(nNominal + nStep, nBreak + 2);
    }
}

bool CMemoryPieceSource::Read(size_t k, bool /*bUtf8*/, CPieceText& piece,
                              CPieceBuffers& /*buffers*/, CString& /*strError*/)
{
    piece.Begin(k, GetCount());
    if (piece.bPastEnd)
        return true;
    const size_t nEnd = piece.bLast ? m_text.size() : m_starts[k + 1];
    piece.text = m_text.substr(m_starts[k], nEnd - m_starts[k]);
    return true;
}
