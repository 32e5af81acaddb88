#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversion/scan_path.h"

#ifdef TARNWICK_SSE2
#include <emmintrin.h>
#endif
#ifdef TARNWICK_AVX2
#include <immintrin.h>
#endif

// Scans over long byte ranges, sixteen (or, for whole lines, thirty-two) bytes at a time where
// the processor allows, for the
// line reader, the line count and the ADIF record. Each has a plain byte-by-byte equivalent that
// handles the short tail of a range.
namespace tarnwick::scan {

inline constexpr std::size_t kBlock = 16;

// Eight bytes at a time in a 64-bit word, for short texts such as ADIF values (little endian:
// the first byte is the lowest).
static_assert(std::endian::native == std::endian::little);
inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

inline std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The eight bytes of `word` with a-z made A-Z and every other byte kept.
inline std::uint64_t capitalsOf(std::uint64_t word) {
    const std::uint64_t low7 = word & ~kHighBits;
    const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // top bit: at least "a"
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // top bit: beyond "z"
    const std::uint64_t lower = fromA & ~pastZ & ~word & kHighBits;
    return word - (lower >> 2);  // 0x80 >> 2 is the case bit 0x20
}

// The top bit of each byte of `word` that equals c; exact for the first such byte (later ones
// may be marked wrongly), which is all a search needs.
inline std::uint64_t bytesEqual(std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
    return (x - kOnes) & ~x & kHighBits;
}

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

inline const bool kHasAvx2 = chosenPath() >= Path::Avx2;
#endif
#ifdef TARNWICK_AVX512
inline const bool kHasAvx512 = chosenPath() >= Path::Avx512;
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

// Calls visit(p), in order, for every "<" in [begin, end) that stands before the first LF, CR
// or Ctrl-Z and is followed by EOR, EOH, QSO, BAN, MOD or CAL in either case, or only by EOR or
// EOH once visit.onlyEnds() is true (visit may make it so); some other "<" followed by one of
// E, Q, B, M, C may be visited as well, so visit tells them apart. Returns where that line end
// is, or end when there is none; returns nullptr as soon as visit returns false. For one line of
// an ADIF file, whose end is found in the same pass: 32 or 64 bytes at a time, with a mask of
// the wanted "<" and one of the line ends.
namespace detail {
#if defined(__GNUC__) || defined(__clang__)
#define TARNWICK_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define TARNWICK_ALWAYS_INLINE inline
#endif

// Visits the wanted "<" before the first line end of one block, in order; `stopped` tells
// whether the scan ends in this block (nullptr then: visit returned false; else where the line
// end is).
template <typename Mask, typename Visit>
TARNWICK_ALWAYS_INLINE const char* visitOpens(const char* p, Mask opens, Mask stops, Visit& visit,
                                              bool& stopped) {
    if (stops != 0) {
        opens &= (Mask{1} << std::countr_zero(stops)) - 1;  // those before it
    }
    for (; opens != 0; opens &= opens - 1) {
        if (!visit(p + std::countr_zero(opens))) {
            stopped = true;
            return nullptr;
        }
    }
    stopped = stops != 0;
    return stopped ? p + std::countr_zero(stops) : p;
}

inline bool isWantedLetter(char next, bool onlyE) {
    const char upper = static_cast<char>(next & ~0x20);
    return upper == 'E' ||
           (!onlyE && (upper == 'Q' || upper == 'B' || upper == 'M' || upper == 'C'));
}

template <typename Visit>
const char* visitOpensByBytes(const char* p, const char* end, Visit& visit) {
    for (; p != end; ++p) {
        if (*p == '\n' || *p == '\r' || *p == 26) {
            return p;
        }
        if (*p == '<' && p + 1 != end && isWantedLetter(p[1], visit.onlyEnds()) && !visit(p)) {
            return nullptr;
        }
    }
    return end;
}

// The three letters after a wanted "<", in capitals, told apart by the low four bits of the
// third, which differ for R, H, O, N, D and L: for each such value the third letter and the two
// before it, or a byte that no capital equals (0x20) where no tag is wanted; four times over,
// as a byte shuffle of 64 bytes takes them.
struct TagLetters {
    char third[64];
    char first[64];
    char second[64];
};
constexpr TagLetters tagLetters() {
    TagLetters letters{};
    constexpr const char* kTags[] = {"EOR", "EOH", "QSO", "BAN", "MOD", "CAL"};
    for (int i = 0; i < 64; ++i) {
        letters.third[i] = letters.first[i] = letters.second[i] = 0x20;
        for (int tag = 0; tag < 6; ++tag) {
            if ((kTags[tag][2] & 0x0F) == (i & 0x0F)) {
                letters.third[i] = kTags[tag][2];
                letters.first[i] = kTags[tag][0];
                letters.second[i] = kTags[tag][1];
            }
        }
    }
    return letters;
}
inline constexpr TagLetters kTagLetters = tagLetters();

#ifdef TARNWICK_AVX2
TARNWICK_ALWAYS_INLINE __attribute__((target("avx2"))) __m256i loadAvx2(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The constants of the masks below, made once for a line.
struct TagConstantsAvx2 {
    __m256i toUpper, open, lowest, lf, cr, ctrlZ, e, o, third, first, second;
};
TARNWICK_ALWAYS_INLINE __attribute__((target("avx2"))) TagConstantsAvx2 tagConstantsAvx2() {
    const TagLetters& letters = kTagLetters;
    return {_mm256_set1_epi8(static_cast<char>(0xDF)),
            _mm256_set1_epi8('<'),
            _mm256_set1_epi8(26),
            _mm256_set1_epi8('\n'),
            _mm256_set1_epi8('\r'),
            _mm256_set1_epi8(26),
            _mm256_set1_epi8('E'),
            _mm256_set1_epi8('O'),
            loadAvx2(letters.third),
            loadAvx2(letters.first),
            loadAvx2(letters.second)};
}

// The line ends among the 32 bytes `v`: first sought among all bytes up to 26, and told exactly
// only where there are such.
TARNWICK_ALWAYS_INLINE __attribute__((target("avx2"))) std::uint32_t stopMaskAvx2(
    __m256i v, const TagConstantsAvx2& k) {
    const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(v, k.lowest), v);
    auto stops = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
    if (stops != 0) {
        const __m256i stop =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, k.lf), _mm256_cmpeq_epi8(v, k.cr)),
                            _mm256_cmpeq_epi8(v, k.ctrlZ));
        stops = static_cast<std::uint32_t>(_mm256_movemask_epi8(stop));
    }
    return stops;
}

// The wanted "<" and the line ends of the 32 bytes at `block`; block[34] must be readable.
// The letters after "<" are looked up by the third one (a byte shuffle), which makes three
// letters cost no more than the comparison of the first with E, Q, B, M and C.
TARNWICK_ALWAYS_INLINE __attribute__((target("avx2"))) void tagMasksAvx2(const char* block,
                                                                         const TagConstantsAvx2& k,
                                                                         std::uint32_t& opens,
                                                                         std::uint32_t& stops) {
    const __m256i v = loadAvx2(block);
    const __m256i first = _mm256_and_si256(loadAvx2(block + 1), k.toUpper);
    const __m256i second = _mm256_and_si256(loadAvx2(block + 2), k.toUpper);
    const __m256i third = _mm256_and_si256(loadAvx2(block + 3), k.toUpper);
    const __m256i wanted = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(v, k.open),
                         _mm256_cmpeq_epi8(_mm256_shuffle_epi8(k.third, third), third)),
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(k.first, third), first),
                         _mm256_cmpeq_epi8(_mm256_shuffle_epi8(k.second, third), second)));
    opens = static_cast<std::uint32_t>(_mm256_movemask_epi8(wanted));
    stops = stopMaskAvx2(v, k);
}

// tagMasksAvx2 once only "<EOR" and "<EOH" matter: the "<" followed by "EO" in either case.
TARNWICK_ALWAYS_INLINE __attribute__((target("avx2"))) void endMasksAvx2(const char* block,
                                                                         const TagConstantsAvx2& k,
                                                                         std::uint32_t& opens,
                                                                         std::uint32_t& stops) {
    const __m256i v = loadAvx2(block);
    const __m256i wanted = _mm256_and_si256(
        _mm256_cmpeq_epi8(v, k.open),
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_and_si256(loadAvx2(block + 1), k.toUpper), k.e),
                         _mm256_cmpeq_epi8(_mm256_and_si256(loadAvx2(block + 2), k.toUpper), k.o)));
    opens = static_cast<std::uint32_t>(_mm256_movemask_epi8(wanted));
    stops = stopMaskAvx2(v, k);
}

// One round of sixty-four bytes, their masks joined (fewer branches for each line): the tags,
// or only the record's end. True when the scan ends in it, at `result`.
template <bool kOnlyEnds, typename Visit>
TARNWICK_ALWAYS_INLINE __attribute__((target("avx2"))) bool roundAvx2(const char* p,
                                                                      const TagConstantsAvx2& k,
                                                                      Visit& visit,
                                                                      const char*& result) {
    std::uint32_t opensLow, stopsLow, opensHigh, stopsHigh;
    if constexpr (kOnlyEnds) {
        endMasksAvx2(p, k, opensLow, stopsLow);
        endMasksAvx2(p + 32, k, opensHigh, stopsHigh);
    } else {
        tagMasksAvx2(p, k, opensLow, stopsLow);
        tagMasksAvx2(p + 32, k, opensHigh, stopsHigh);
    }
    const std::uint64_t opens = opensLow | std::uint64_t{opensHigh} << 32;
    const std::uint64_t stops = stopsLow | std::uint64_t{stopsHigh} << 32;
    bool stopped;
    result = visitOpens(p, opens, stops, visit, stopped);
    return stopped;
}

template <typename Visit>
__attribute__((target("avx2"))) const char* visitOpensAvx2(const char* p, const char* end,
                                                           Visit& visit) {
    const TagConstantsAvx2 k = tagConstantsAvx2();
    const char* result = nullptr;
    // The tags are sought until visit wants only the record's end, and then that alone.
    for (; end - p >= 64 + 3 && !visit.onlyEnds(); p += 64) {
        if (roundAvx2<false>(p, k, visit, result)) {
            return result;
        }
    }
    for (; end - p >= 64 + 3; p += 64) {
        if (roundAvx2<true>(p, k, visit, result)) {
            return result;
        }
    }
    for (; end - p >= 32 + 3; p += 32) {
        std::uint32_t opens, stops;
        tagMasksAvx2(p, k, opens, stops);
        bool stopped;
        result = visitOpens(p, opens, stops, visit, stopped);
        if (stopped) {
            return result;
        }
    }
    return visitOpensByBytes(p, end, visit);
}
#endif

#ifdef TARNWICK_AVX512
template <typename Visit>
__attribute__((target("avx512bw"))) const char* visitOpensAvx512(const char* p, const char* end,
                                                                 Visit& visit) {
    const __m512i open = _mm512_set1_epi8('<'), lf = _mm512_set1_epi8('\n'),
                  cr = _mm512_set1_epi8('\r'), ctrlZ = _mm512_set1_epi8(26),
                  toUpper = _mm512_set1_epi8(static_cast<char>(0xDF));
    // The letters after "<" looked up by the third, as in tagMasksAvx2; only "<EO" once only
    // "<EOR" and "<EOH" matter.
    const __m512i e = _mm512_set1_epi8('E'), o = _mm512_set1_epi8('O');
    for (; end - p >= 64 + 3; p += 64) {
        const __m512i v = _mm512_loadu_si512(p);
        const __m512i first = _mm512_and_si512(_mm512_loadu_si512(p + 1), toUpper);
        const __m512i second = _mm512_and_si512(_mm512_loadu_si512(p + 2), toUpper);
        __mmask64 wanted = _mm512_cmpeq_epi8_mask(v, open);
        if (visit.onlyEnds()) {
            wanted = _mm512_mask_cmpeq_epi8_mask(wanted, first, e);
            wanted = _mm512_mask_cmpeq_epi8_mask(wanted, second, o);
        } else {
            const TagLetters& letters = kTagLetters;
            const __m512i third = _mm512_and_si512(_mm512_loadu_si512(p + 3), toUpper);
            wanted = _mm512_mask_cmpeq_epi8_mask(
                wanted, _mm512_shuffle_epi8(_mm512_loadu_si512(letters.third), third), third);
            wanted = _mm512_mask_cmpeq_epi8_mask(
                wanted, _mm512_shuffle_epi8(_mm512_loadu_si512(letters.first), third), first);
            wanted = _mm512_mask_cmpeq_epi8_mask(
                wanted, _mm512_shuffle_epi8(_mm512_loadu_si512(letters.second), third), second);
        }
        const std::uint64_t stops = _mm512_cmpeq_epi8_mask(v, lf) | _mm512_cmpeq_epi8_mask(v, cr) |
                                    _mm512_cmpeq_epi8_mask(v, ctrlZ);
        bool stopped;
        const char* const at = visitOpens(p, std::uint64_t{wanted}, stops, visit, stopped);
        if (stopped) {
            return at;
        }
    }
    return visitOpensByBytes(p, end, visit);
}
#endif
// A plain line ends at `at`, an LF: visit gets it without its CR LF or LF; the next begins after.
template <typename Visit>
TARNWICK_ALWAYS_INLINE void plainLineFeed(const char* at, const char*& line, Visit& visit) {
    visit(line, at != line && at[-1] == '\r' ? at - 1 : at);
    line = at + 1;
}

#ifdef TARNWICK_SSE2
// The 16-byte blocks of forEachPlainLine without AVX2, as plainLinesAvx2 below.
template <typename Visit>
const char* plainLinesSse2(const char* p, const char* end, const char*& lineBegin, Visit visit) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), ctrlZ = _mm_set1_epi8(26);
    const char* line = lineBegin;
    for (; end - p > static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i irregular =
            _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr)),
                         _mm_cmpeq_epi8(v, ctrlZ));
        auto feeds = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        const auto stops = static_cast<std::uint32_t>(_mm_movemask_epi8(irregular));
        if (stops != 0) {
            feeds &= (std::uint32_t{1} << std::countr_zero(stops)) - 1;
        }
        for (; feeds != 0; feeds &= feeds - 1) {
            plainLineFeed(p + std::countr_zero(feeds), line, visit);
        }
        if (stops != 0) {
            lineBegin = line;
            return nullptr;
        }
    }
    lineBegin = line;
    return p;
}
#endif

#ifdef TARNWICK_AVX2
// The 32-byte blocks of forEachPlainLine, with `line` where the current line begins: visits each
// line ended by an LF before the first CR that is not followed by LF and the first Ctrl-Z;
// returns where the blocks end, or nullptr when such a byte was found. `visit` is a copy of the
// caller's, so that what it holds can stay in registers.
template <typename Visit>
__attribute__((target("avx2"))) const char* plainLinesAvx2(const char* p, const char* end,
                                                           const char*& lineBegin, Visit visit) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'),
                  ctrlZ = _mm256_set1_epi8(26);
    const char* line = lineBegin;
    for (; end - p > 32; p += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i irregular = _mm256_or_si256(
            _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(v, cr)),
            _mm256_cmpeq_epi8(v, ctrlZ));
        auto feeds = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)));
        const auto stops = static_cast<std::uint32_t>(_mm256_movemask_epi8(irregular));
        if (stops != 0) {
            feeds &= (std::uint32_t{1} << std::countr_zero(stops)) - 1;
        }
        for (; feeds != 0; feeds &= feeds - 1) {
            plainLineFeed(p + std::countr_zero(feeds), line, visit);
        }
        if (stops != 0) {
            lineBegin = line;
            return nullptr;
        }
    }
    lineBegin = line;
    return p;
}
#endif
}  // namespace detail

template <typename Visit>
const char* forEachTagOpenBeforeLineEnd(const char* begin, const char* end, Visit& visit) {
#ifdef TARNWICK_AVX512
    if (kHasAvx512) {
        return detail::visitOpensAvx512(begin, end, visit);
    }
#endif
#ifdef TARNWICK_AVX2
    if (kHasAvx2) {
        return detail::visitOpensAvx2(begin, end, visit);
    }
#endif
    const char* p = begin;
#ifdef TARNWICK_SSE2
    const __m128i open = _mm_set1_epi8('<'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  ctrlZ = _mm_set1_epi8(26), toUpper = _mm_set1_epi8(static_cast<char>(0xDF)),
                  e = _mm_set1_epi8('E'), q = _mm_set1_epi8('Q'), b = _mm_set1_epi8('B'),
                  m = _mm_set1_epi8('M'), c = _mm_set1_epi8('C');
    for (; end - p > static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), toUpper);
        __m128i letter = _mm_cmpeq_epi8(next, e);
        if (!visit.onlyEnds()) {
            letter = _mm_or_si128(
                _mm_or_si128(letter, _mm_cmpeq_epi8(next, q)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, b), _mm_cmpeq_epi8(next, m)),
                             _mm_cmpeq_epi8(next, c)));
        }
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, ctrlZ));
        const __m128i wanted = _mm_and_si128(_mm_cmpeq_epi8(v, open), letter);
        bool stopped;
        const char* const at =
            detail::visitOpens(p, static_cast<std::uint32_t>(_mm_movemask_epi8(wanted)),
                               static_cast<std::uint32_t>(_mm_movemask_epi8(stop)), visit, stopped);
        if (stopped) {
            return at;
        }
    }
#endif
    return detail::visitOpensByBytes(p, end, visit);
}

// Calls visit(lineBegin, lineEnd), in order, for the plain lines at the start of [begin, end):
// lines ended by LF or CR LF within the range (the line end not included) that hold no other CR
// and no Ctrl-Z (26). Returns where the first line that is not such begins, or end. A CR at
// the very end of the range, whose next byte is not at hand, is not taken as a line end.
template <typename Visit>
const char* forEachPlainLine(const char* begin, const char* end, Visit&& visit) {
    const char* line = begin;  // where the current line begins
    const char* p = begin;     // the bytes before p are scanned
#ifdef TARNWICK_AVX2
    if (kHasAvx2) {
        p = detail::plainLinesAvx2(begin, end, line, visit);
    } else
#endif
    {
#ifdef TARNWICK_SSE2
        p = detail::plainLinesSse2(begin, end, line, visit);
#endif
    }
    if (p == nullptr) {
        return line;
    }
    for (; p != end; ++p) {
        if (*p == '\n') {
            detail::plainLineFeed(p, line, visit);
        } else if (*p == 26 || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) {
            return line;
        }
    }
    return line;
}

}  // namespace tarnwick::scan
