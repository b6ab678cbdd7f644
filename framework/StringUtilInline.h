#pragma once
// The run of ASCII that the string helpers' sources measure inside their
// loops (the line-end check and the UTF-8 checks and repair), inline so that
// each source keeps it there; only those sources include this header.
// StringUtil.h declares the callable form, str::AsciiRunLength.

#include "StringUtil.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace str::inl {

inline size_t AsciiRunLength(const unsigned char* pBytes, size_t nCount)
{
    // Runs of ASCII are the common case; they are skipped eight bytes at a
    // time.
    size_t i = 0;
#ifdef __SSE2__
    while (i + 32 <= nCount) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + i + 16));
        if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0)
            break;
        i += 32;
    }
#endif
    while (i + 8 <= nCount) {
        std::uint64_t word = 0;
        std::memcpy(&word, pBytes + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
        i += 8;
    }
    while (i < nCount && pBytes[i] < 0x80)
        ++i;
    return i;
}

} // namespace str::inl
