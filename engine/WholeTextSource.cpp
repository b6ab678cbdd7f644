#include "WholeTextSource.h"

#include <string_view>

bool CWholeTextSource::Read(size_t k, bool /*bUtf8*/, CPieceText& piece, CPieceBuffers& /*buffers*/,
                            CString& /*strError*/)
{
    piece.Begin(k, GetCount());
    if (piece.bPastEnd)
        return true;
    piece.strOwned.swap(m_strWhole);
    // A file's text as it is loaded starts after its leading line ends, so
    // that its lines are numbered as the loaded text's are.
    std::string_view text = piece.strOwned;
    while (text.size() >= 2 && text[0] == '\r' && text[1] == '\n')
        text.remove_prefix(2);
    piece.text = text;
    return true;
}
