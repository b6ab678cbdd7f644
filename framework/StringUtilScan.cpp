// The sixteen-byte scans of the string helpers: runs of ASCII and line ends.

#include "StringUtil.h"

#include "StringUtilInline.h"

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace str {

size_t AsciiRunLength(const unsigned char* pBytes, size_t nCount)
{
    return inl::AsciiRunLength(pBytes, nCount);
}

const char* FindLineEnd(const char* p, const char* pEnd)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // In each 16-byte block, bit k of the mask is set when byte k is a CR or an LF, and ctz picks
    // the first such byte; a tail shorter than 16 bytes is scanned byte by byte. The result is
    // pEnd when there is no line end.
    while (pEnd - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int nMask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (nMask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(nMask));
        p += 16;
    }
#endif
    while (p < pEnd && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// True only when every CR is followed by an LF and every LF follows a CR, so empty text and text
// with no line ends count as CR LF. When pAscii is given, it is set to whether every byte is below
// 0x80.
bool LineEndsAreCrLf(std::string_view text, bool* pAscii)
{
    const char* p = text.data();
    const char* const pEnd = p + text.size();
    std::uint64_t nAfterCr = 0; // 1 when the byte before p is a CR
    // finish checks for ASCII from p to the end; p is set back to pRest before the last call, so
    // the tail that the byte loop read is checked too.
    const auto finish = [&](bool bCrLf) {
        if (pAscii != nullptr) {
            const auto* pBytes = reinterpret_cast<const unsigned char*>(text.data());
            *pAscii = *pAscii &&
                inl::AsciiRunLength(pBytes + (p - text.data()), static_cast<size_t>(pEnd - p)) ==
                    static_cast<size_t>(pEnd - p);
        }
        return bCrLf;
    };
    if (pAscii != nullptr)
        *pAscii = true;
#ifdef __SSE2__
    // In each block of 64 bytes the LFs must stand exactly one after the
    // CRs; the high bits of all bytes are gathered on the way.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i high = _mm_setzero_si128();
    while (pEnd - p >= 64) {
        std::uint64_t nCr = 0;
        std::uint64_t nLf = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            high = _mm_or_si128(high, block);
            nCr |= static_cast<std::uint64_t>(
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr))))
                << (16 * k);
            nLf |= static_cast<std::uint64_t>(
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf))))
                << (16 * k);
        }
        // Shifting nCr left by one moves each CR bit onto the byte after it, and nAfterCr covers a
        // CR in the last byte of the previous block. A CR at bit 63 therefore requires an LF at
        // bit 0 of the next block.
        if (nLf != ((nCr << 1) | nAfterCr)) {
            if (pAscii != nullptr)
                *pAscii = _mm_movemask_epi8(high) == 0;
            return finish(false);
        }
        nAfterCr = nCr >> 63;
        p += 64;
    }
    if (pAscii != nullptr)
        *pAscii = _mm_movemask_epi8(high) == 0;
#endif
    const char* const pRest = p;
    bool bAfterCr = nAfterCr != 0;
    for (; p < pEnd; ++p) {
        // A byte must be an LF exactly when the byte before it was a CR.
        if ((*p == '\n') != bAfterCr)
            break;
        bAfterCr = *p == '\r';
    }
    // A CR as the last byte has no LF after it, so the result is false.
    const bool bCrLf = p == pEnd && !bAfterCr;
    p = pRest;
    return finish(bCrLf);
}

} // namespace str
