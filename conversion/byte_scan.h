#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TARNWICK_SSE2 1
#endif
// AVX2, where the compiler can build a function for it and the processor is asked at run time.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define TARNWICK_AVX2 1
#endif

// Scans over long byte ranges, sixteen (or, for whole lines, thirty-two) bytes at a time where
// the processor allows, for the
// line reader, the line count and the ADIF record. Each has a plain byte-by-byte equivalent that
// handles the short tail of a range.
namespace tarnwick::scan {

inline constexpr std::size_t kBlock = 16;

// The first byte equal to a, b or c in [begin, end), or end.
inline const char* findAnyOf(const char* begin, const char* end, char a, char b, char c) {
    const char* p = begin;
#ifdef TARNWICK_SSE2
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                         _mm_cmpeq_epi8(v, vc));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit))) {
            return p + std::countr_zero(mask);
        }
    }
#endif
    for (; p != end; ++p) {
        if (*p == a || *p == b || *p == c) {
            return p;
        }
    }
    return end;
}

#ifdef TARNWICK_AVX2
__attribute__((target("avx2"))) inline const char* findAnyOfAvx2(const char* begin, const char* end,
                                                                 char a, char b, char c) {
    constexpr std::ptrdiff_t kWide = 32;
    const __m256i va = _mm256_set1_epi8(a), vb = _mm256_set1_epi8(b), vc = _mm256_set1_epi8(c);
    const char* p = begin;
    for (; end - p >= kWide; p += kWide) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i hit =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb)),
                            _mm256_cmpeq_epi8(v, vc));
        if (const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))) {
            return p + std::countr_zero(mask);
        }
    }
    return findAnyOf(p, end, a, b, c);
}

inline const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// findAnyOf for ranges of a few hundred bytes, such as a whole line: 32 bytes at a time where
// the processor allows.
inline const char* findAnyOfInLongRange(const char* begin, const char* end, char a, char b,
                                        char c) {
#ifdef TARNWICK_AVX2
    if (kHasAvx2) {
        return findAnyOfAvx2(begin, end, a, b, c);
    }
#endif
    return findAnyOf(begin, end, a, b, c);
}

// The number of line breaks of a string list in [begin, end): every LF, and every CR that is
// not followed by LF inside the range (a CR at its very end counts).
inline std::int64_t countLineBreaks(const char* begin, const char* end) {
    std::int64_t count = 0;
    const char* p = begin;
#ifdef TARNWICK_SSE2
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    while (end - p > static_cast<std::ptrdiff_t>(kBlock)) {
        // Sixteen byte counters, each taking at most one break per block, summed every 255 blocks.
        __m128i counters = zero;
        for (int blocks = 0; blocks < 255 && end - p > static_cast<std::ptrdiff_t>(kBlock);
             ++blocks, p += kBlock) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
            const __m128i loneCr =
                _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
            counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr));
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; p != end; ++p) {
        count += *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'));
    }
    return count;
}

// Calls visit(p), in order, for every "<" in [begin, end) whose next byte, in capitals, is one
// of the Letters (A-Z), as long as visit returns true. Returns where the scan stopped: just
// after the "<" for which visit returned false, or end. p[1] must be readable for every p in
// the range.
template <char... Letters, typename Visit>
const char* forEachTagStart(const char* begin, const char* end, Visit&& visit) {
    static_assert(sizeof...(Letters) > 0 && ((Letters >= 'A' && Letters <= 'Z') && ...));
    auto wanted = [](char next) {
        const char upper = next >= 'a' && next <= 'z' ? static_cast<char>(next - 'a' + 'A') : next;
        return ((upper == Letters) || ...);
    };
    const char* p = begin;
#ifdef TARNWICK_SSE2
    // Sixty-four bytes a round, their hits gathered into one mask: tags stand a dozen bytes
    // apart, so a branch for each block of sixteen would go either way at random.
    constexpr std::ptrdiff_t kRound = 4 * kBlock;
    const __m128i open = _mm_set1_epi8('<'), toUpper = _mm_set1_epi8(static_cast<char>(0xDF));
    // Clearing bit 5 folds a-z onto A-Z; no other byte then equals a capital letter.
    auto blockHits = [&](const char* block) -> std::uint64_t {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i next =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 1)), toUpper);
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(next, _mm_set1_epi8(Letters)))), ...);
        hit = _mm_and_si128(hit, _mm_cmpeq_epi8(v, open));
        return static_cast<std::uint16_t>(_mm_movemask_epi8(hit));
    };
    auto roundHits = [&](const char* round) {
        return blockHits(round) | blockHits(round + kBlock) << 16 |
               blockHits(round + 2 * kBlock) << 32 | blockHits(round + 3 * kBlock) << 48;
    };
    while (p != end) {
        const std::ptrdiff_t size = end - p < kRound ? end - p : kRound;
        std::uint64_t mask;
        if (size == kRound) {
            mask = roundHits(p);
        } else {
            // The last, shorter round works on a copy padded with zero bytes.
            char last[kRound + kBlock] = {};
            std::memcpy(last, p, static_cast<std::size_t>(size) + 1);
            mask = roundHits(last) & ((std::uint64_t{1} << size) - 1);
        }
        for (; mask != 0; mask &= mask - 1) {
            const char* at = p + std::countr_zero(mask);
            if (!visit(at)) {
                return at + 1;
            }
        }
        p += size;
    }
#endif
    for (; p != end; ++p) {
        if (*p == '<' && wanted(p[1]) && !visit(p)) {
            return p + 1;
        }
    }
    return end;
}

}  // namespace tarnwick::scan
