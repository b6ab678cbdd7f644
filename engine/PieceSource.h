#pragma once
// Where the pieces of a streamed parse come from, behind one interface:
// byte ranges of a file without a byte-order mark, each cut just after a
// line end (CFilePieceSource); stretches of a joined text in memory, each
// cut just after a CR LF (CMemoryPieceSource); the pieces of a text read
// once from its start (CStreamPieceSource); or one text whole
// (CWholeTextSource). Every piece but the last ends with CR LF, or is empty
// (past the end of a file).

#include "framework/StringTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// A thread's buffers for reading pieces.
struct CPieceBuffers
{
    std::vector<char> block = std::vector<char>(size_t{64} << 10);
    CString strRaw;
};

// One piece as read: its text, and whether it read the same as UTF-8 and as
// Windows-1252 (plain ASCII).
struct CPieceText
{
    std::string_view text; // in strOwned, in pShared or in a text in memory
    CString strOwned;
    std::shared_ptr<const void> pShared; // bytes that are their own text (a stream's, a file's)
    bool bAscii = true;
    bool bLast = false;    // the text's last piece
    bool bPastEnd = false; // the text has no such piece

    // Starts piece k of a text of nCount pieces (-1: not yet known).
    void Begin(size_t k, size_t nCount)
    {
        bAscii = true;
        strOwned.clear();
        pShared.reset();
        bLast = k + 1 == nCount;
        bPastEnd = k >= nCount;
        if (bPastEnd)
            text = {};
    }
    // Makes the text its own copy and gives it the CR LF that closes the
    // joined text.
    void CloseText()
    {
        if (pShared || text.data() != strOwned.data())
            strOwned.assign(text);
        pShared.reset();
        strOwned.append("\r\n");
        text = strOwned;
    }
};

class IPieceSource
{
public:
    virtual ~IPieceSource() = default;

    // The number of pieces, or -1 while it is not known.
    virtual size_t GetCount() const = 0;
    // Piece k; the last piece gets the CR LF that closes the joined text.
    // False, with strError set, when the text cannot be read.
    virtual bool Read(size_t k, bool bUtf8, CPieceText& piece, CPieceBuffers& buffers,
                      CString& strError) = 0;
    // Whether the whole text is UTF-8 (for bytes without a byte-order mark).
    virtual bool IsUtf8Text(CString& /*strError*/) { return true; }
    // Piece k and those before it are passed on.
    virtual void Release(size_t /*k*/) {}
    // While bOn, Read gives up (false, with strError empty) where it would
    // wait for the bytes of a stream.
    virtual void GiveUpWaits(bool /*bOn*/) {}
};
