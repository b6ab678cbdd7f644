#pragma once
// The pieces of a file without a byte-order mark: byte ranges, each cut
// just after a line end, read where the file's pages lie.

#include "PieceSource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

class CTextFileReader;

class CFilePieceSource final : public IPieceSource
{
public:
    // The file whose encoding the reader has settled.
    CFilePieceSource(CTextFileReader& reader, std::uint64_t nPieceSize);

    size_t GetCount() const override { return m_nCount; }
    bool Read(size_t k, bool bUtf8, CPieceText& piece, CPieceBuffers& buffers,
              CString& strError) override;
    bool IsUtf8Text(CString& strError) override;

private:
    // Where the file's piece that starts at or after nNominal begins.
    std::uint64_t FilePieceStart(std::uint64_t nNominal, CPieceBuffers& buffers, CString& strError);
    // The same, found in bytes read from nFrom when they tell it.
    std::uint64_t PieceStartIn(std::string_view bytes, std::uint64_t nFrom, std::uint64_t nNominal,
                               CPieceBuffers& buffers, CString& strError);

    CTextFileReader& m_reader;
    std::uint64_t m_nPieceSize;
    std::uint64_t m_nLength = 0;
    std::uint64_t m_nTextStart = 0; // the first byte that is not a line end
    CString m_strStartError;        // why it could not be found
    size_t m_nCount = 1;
    std::mutex m_longLineMutex;
    // Every nominal start in [m_nLongLineFrom, m_nLongLineEnd) gives
    // m_nLongLineEnd.
    std::uint64_t m_nLongLineFrom = 0;
    std::uint64_t m_nLongLineEnd = 0;
};
