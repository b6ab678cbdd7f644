/*
 * Serves pieces read from a stream through the piece-source interface by passing each call on to
 * the stream; Read fetches a piece's raw bytes with its last and past-end flags, then views them
 * directly or a copy it holds.
 */
#include "StreamPieceSource.h"

#include "AnsiJoiner.h"
#include "StreamPieces.h"

#include <utility>

bool CStreamPieceSource::IsUtf8Text(CString& strError) { return m_stream.IsUtf8(strError); }

void CStreamPieceSource::Release(size_t k) { m_stream.Release(k); }

void CStreamPieceSource::GiveUpWaits(bool bOn) { m_stream.GiveUpWaits(bOn); }

bool CStreamPieceSource::Read(size_t k, bool bUtf8, CPieceText& piece, CPieceBuffers& /*buffers*/,
                              CString& strError)
{
    piece.Begin(k, GetCount());
    std::string_view raw;
    std::shared_ptr<const void> pRaw;
    if (!m_stream.ReadRaw(k, raw, pRaw, piece.bLast, piece.bPastEnd, strError))
        return false;
    if (piece.bPastEnd) {
        piece.text = {};
        return true;
    }
    // A stream's text has no line end before its first byte: it was passed
    // over when the stream started.
    if (JoinBytes(raw, false, bUtf8, piece.strOwned, piece.bAscii)) {
        // When JoinBytes returns true the piece views the raw bytes themselves, so it keeps pRaw,
        // their owner, alive with it.
        piece.pShared = std::move(pRaw);
        piece.text = raw;
    } else {
        piece.text = piece.strOwned;
    }
    if (piece.bLast)
        piece.CloseText();
    return true;
}
