#pragma once
// The byte helpers that the string helpers' sources run inside their loops,
// inline so that each source keeps them there; only those sources include
// this header. StringUtil.h declares the callable forms.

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

// What the first byte of a UTF-8 sequence says: the length of the
// sequence (0 when the byte starts none, ASCII included) and the range of
// its second byte, which depends on the first; every later byte is 80..BF.
struct CUtf8Lead
{
    size_t nLength = 0;
    unsigned char byLo = 0x80;
    unsigned char byHi = 0xBF;
};

inline CUtf8Lead Utf8Lead(unsigned char b0)
{
    // The well-formed byte sequences of Unicode Table 3-7, by first byte.
    struct CLeadRange
    {
        unsigned char byFirst;
        unsigned char byLast;
        CUtf8Lead lead;
    };
    static constexpr CLeadRange kLeads[] = {
        {0xC2, 0xDF, {2, 0x80, 0xBF}}, {0xE0, 0xE0, {3, 0xA0, 0xBF}}, {0xE1, 0xEC, {3, 0x80, 0xBF}},
        {0xED, 0xED, {3, 0x80, 0x9F}}, {0xEE, 0xEF, {3, 0x80, 0xBF}}, {0xF0, 0xF0, {4, 0x90, 0xBF}},
        {0xF1, 0xF3, {4, 0x80, 0xBF}}, {0xF4, 0xF4, {4, 0x80, 0x8F}},
    };
    for (const CLeadRange& range : kLeads) {
        if (b0 >= range.byFirst && b0 <= range.byLast)
            return range.lead;
    }
    return {};
}

inline size_t IllFormedLength(std::string_view text, size_t nPos)
{
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const CUtf8Lead lead = Utf8Lead(byteAt(nPos));
    if (lead.nLength == 0)
        return 1;
    unsigned char lo = lead.byLo;
    unsigned char hi = lead.byHi;
    size_t n = 1;
    while (n < lead.nLength && nPos + n < text.size()) {
        const unsigned char b = byteAt(nPos + n);
        if (b < lo || b > hi)
            break;
        lo = 0x80;
        hi = 0xBF;
        ++n;
    }
    return n;
}

} // namespace str::inl
