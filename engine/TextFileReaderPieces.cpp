// Reading a file without a byte-order mark in pieces, on several threads.
#include "TextFileReader.h"
#include "framework/StringUtil.h"
#include "framework/TestHook.h"

#include <string_view>
#include <utility>
#include <vector>

// Scans forward with ReadAt into the caller's block, so each thread brings its own buffer and the
// reader's buffered position is never used.
std::uint64_t CTextFileReader::FindPieceStart(std::uint64_t nNominal, std::vector<char>& block,
                                              CString& strError)
{
    if (nNominal == 0)
        return 0;
    try {
        for (std::uint64_t nOffset = nNominal;;) {
            const size_t n = m_file.ReadAt(nOffset, block.data(), block.size());
            // An end before the size at open sets the changed-file message, but the offset reached
            // is still returned.
            if (n == 0 && EndsEarly(nOffset))
                strError = ChangedText(m_strName);
            if (n == 0)
                return nOffset;
            const char* const p = block.data();
            const char* const pBreak = str::FindLineEnd(p, p + n);
            // No line end in this block: the scan goes on from the next block.
            if (pBreak == p + n) {
                nOffset += n;
                continue;
            }
            const std::uint64_t nAt = nOffset + static_cast<std::uint64_t>(pBreak - p);
            if (*pBreak == '\n')
                return nAt + 1;
            // A CR: the line end takes the LF after it, if there is one.
            char chNext = 0;
            // The byte after a CR comes from the block, or from a one-byte read when the CR was
            // the block's last byte. Example: "x\r\ny" at offset 1000 gives 1003 for a nominal
            // 1000.
            if (pBreak + 1 < p + n)
                chNext = pBreak[1];
            else if (m_file.ReadAt(nAt + 1, &chNext, 1) == 0)
                return nAt + 1;
            return chNext == '\n' ? nAt + 2 : nAt + 1;
        }
    } catch (const CFileException& e) {
        strError = ErrorText(e);
    }
    // After a read error the result is 0, with strError set.
    return 0;
}

std::uint64_t CTextFileReader::FindTextStart(std::vector<char>& block, CString& strError)
{
    // Example: a text "\r\n\r\nabc" starts at 4, and a file of only line ends gives its length.
    std::uint64_t nOffset = 0;
    try {
        for (;;) {
            const size_t n = m_file.ReadAt(nOffset, block.data(), block.size());
            for (size_t i = 0; i < n; ++i) {
                if (block[i] != '\r' && block[i] != '\n')
                    return nOffset + i;
            }
            if (n == 0 && EndsEarly(nOffset))
                strError = ChangedText(m_strName);
            if (n == 0)
                return nOffset;
            nOffset += n;
        }
    } catch (const CFileException& e) {
        strError = ErrorText(e);
    }
    // After a read error, the offset scanned so far, with strError set.
    return nOffset;
}

bool CTextFileReader::ReadRange(std::uint64_t nStart, std::uint64_t nEnd, std::string_view& bytes,
                                std::shared_ptr<const void>& pOwner, CString& strError)
{
    bytes = {};
    pOwner.reset();
    // An empty or reversed range succeeds with no bytes and no owner.
    if (nEnd <= nStart)
        return true;
    const auto nCount = static_cast<size_t>(nEnd - nStart);
    testhook::Reading(m_strPath.c_str(), nEnd);
    try {
        // The block from m_pBlocks is handed out through pOwner, and bytes points into it, so the
        // bytes stay valid while the caller holds pOwner.
        std::shared_ptr<char> pBlock = m_pBlocks->Take(nCount);
        // The range lay within the file when the pieces were cut.
        if (m_file.ReadAt(nStart, pBlock.get(), nCount) < nCount) {
            strError = ChangedText(m_strName);
            return false;
        }
        bytes = std::string_view(pBlock.get(), nCount);
        pOwner = std::move(pBlock);
        return true;
    } catch (const CFileException& e) {
        strError = ErrorText(e);
    }
    return false;
}
