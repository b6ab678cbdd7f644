#pragma once
// One piece: a text read whole (a file with a byte-order mark, a spooled
// stream, or one whose first piece cannot tell whether it has enough lines).

#include "PieceSource.h"

#include <utility>

class CWholeTextSource final : public IPieceSource
{
public:
    // The joined text, which the piece takes over.
    explicit CWholeTextSource(CString strWhole) : m_strWhole(std::move(strWhole)) {}

    size_t GetCount() const override { return 1; }
    bool Read(size_t k, bool bUtf8, CPieceText& piece, CPieceBuffers& buffers,
              CString& strError) override;

private:
    CString m_strWhole;
};
