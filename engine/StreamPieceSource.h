#pragma once
// The pieces of a text read once from its start (see CStreamPieces), after
// its start has been read.

#include "PieceSource.h"

class CStreamPieces;

class CStreamPieceSource final : public IPieceSource
{
public:
    explicit CStreamPieceSource(CStreamPieces& stream) : m_stream(stream) {}

    size_t GetCount() const override { return static_cast<size_t>(-1); }
    bool Read(size_t k, bool bUtf8, CPieceText& piece, CPieceBuffers& buffers,
              CString& strError) override;
    bool IsUtf8Text(CString& strError) override;
    void Release(size_t k) override;
    void GiveUpWaits(bool bOn) override;

private:
    CStreamPieces& m_stream;
};
