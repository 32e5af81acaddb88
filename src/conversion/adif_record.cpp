#include "conversion/adif_record.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "conversion/byte_scan.h"
#include "conversion/log_formats.h"

namespace tarnwick {

namespace {
constexpr std::size_t kCallLength = 15;
constexpr std::size_t kDateLength = 8;
constexpr std::string_view kTagOpenings[] = {"<QSO_DATE:", "<BAND:", "<MODE:", "<CALL:"};

// A tag opening of at most 16 bytes, compared eight bytes at a time: a letter of the text
// matches in either case (only its case bit may differ) unless `anyCase` is false, every other
// byte must be equal.
class TagPattern {
  public:
    // A pattern that no tag opening matches (a zero byte).
    constexpr TagPattern() : TagPattern(std::string_view("\0", 1)) {}
    constexpr explicit TagPattern(std::string_view capitals, bool anyCase = true)
        : size_(capitals.size()) {
        for (std::size_t i = 0; i < capitals.size(); ++i) {
            const char c = capitals[i];
            bytes_[i] = c;
            care_[i] = static_cast<char>(anyCase && c >= 'A' && c <= 'Z' ? ~0x20 : ~0);
        }
    }

    // Whether the text in [at, end) begins with the tag opening: both words compared at once
    // where sixteen bytes are at hand (the bytes beyond the pattern do not count).
    bool isAt(const char* at, const char* end) const {
        if (end - at < 16) {
            return isAtByBytes(at, end);
        }
        return (((load(at) ^ load(bytes_)) & load(care_)) |
                ((load(at + 8) ^ load(bytes_ + 8)) & load(care_ + 8))) == 0;
    }

  private:
    static std::uint64_t load(const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    bool isAtByBytes(const char* at, const char* end) const {
        if (static_cast<std::size_t>(end - at) < size_) {
            return false;
        }
        for (std::size_t i = 0; i < size_; ++i) {
            if (((at[i] ^ bytes_[i]) & care_[i]) != 0) {
                return false;
            }
        }
        return true;
    }

    char bytes_[16] = {};
    char care_[16] = {};  // zero beyond the pattern
    std::size_t size_;
};

constexpr TagPattern kFieldPatterns[] = {TagPattern(kTagOpenings[0]), TagPattern(kTagOpenings[1]),
                                         TagPattern(kTagOpenings[2]), TagPattern(kTagOpenings[3])};
constexpr TagPattern kEndOfRecord("<EOR>");
constexpr std::string_view kSubModeOpening = "<SUBMODE:";
constexpr TagPattern kSubModePattern(kSubModeOpening);

// Where the first "<SUBMODE:" (in any case) of [begin, end) ends, or nullptr. Only records of a
// mode group look for it, so the scan of every record finds four tags, not five.
const char* subModeOpened(const char* begin, const char* end) {
    if (end - begin < static_cast<std::ptrdiff_t>(kSubModeOpening.size())) {
        return nullptr;
    }
    const char* found = nullptr;
    // A "<" among the last eight bytes begins no such tag; each one scanned has a byte after it.
    scan::forEachTagStart<'S'>(begin, end - (kSubModeOpening.size() - 1), [&](const char* at) {
        if (kSubModePattern.isAt(at, end)) {
            found = at + kSubModeOpening.size();
        }
        return found == nullptr;
    });
    return found;
}

// The tag openings that the record loop looks for, told apart by the low four bits of their
// fourth byte, the third letter (R, H, O, N, D, L: "<EOR>", "<EOH>", "<QSO_DATE:", "<BAND:",
// "<MODE:", "<CALL:"), which are the same in either case. "<EOH>" is known in capitals only.
enum TagKind : unsigned char {
    kDateTag,
    kBandTag,
    kModeTag,
    kCallTag,
    kEndOfRecordTag,
    kEndOfHeaderTag
};
struct TagOfThirdLetter {
    TagPattern pattern;
    TagKind kind;
};
struct TagsByThirdLetter {
    TagOfThirdLetter tags[16];
};
constexpr TagsByThirdLetter tagsByThirdLetter() {
    // Elsewhere a pattern that no "<" matches.
    TagsByThirdLetter table{};
    const TagOfThirdLetter known[] = {
        {kFieldPatterns[0], kDateTag},   {kFieldPatterns[1], kBandTag},
        {kFieldPatterns[2], kModeTag},   {kFieldPatterns[3], kCallTag},
        {kEndOfRecord, kEndOfRecordTag}, {TagPattern("<EOH>", false), kEndOfHeaderTag}};
    const std::string_view openings[] = {kTagOpenings[0], kTagOpenings[1], kTagOpenings[2],
                                         kTagOpenings[3], "<EOR>",         "<EOH>"};
    for (std::size_t i = 0; i < std::size(known); ++i) {
        table.tags[openings[i][3] & 0x0F] = known[i];
    }
    return table;
}
constexpr TagsByThirdLetter kTagsByThirdLetter = tagsByThirdLetter();

// What the scan of a record of one line finds: the first opening of each field's tag, whether
// "<EOR>" stands in the line. A visit returns false at "<EOH>".
struct OneLineTags {
    const char* begin;
    const char* end;  // of the bytes at hand
    std::array<std::size_t, 4> positions{std::string::npos, std::string::npos, std::string::npos,
                                         std::string::npos};
    unsigned found = 0;  // a bit for each field found
    bool complete = false;

    bool onlyEnds() const { return found == 0x0F; }
    TARNWICK_ALWAYS_INLINE bool operator()(const char* at) {
        if (end - at < 5) {
            return true;  // no tag opening fits
        }
        const TagOfThirdLetter& tag = kTagsByThirdLetter.tags[at[3] & 0x0F];
        if (!tag.pattern.isAt(at, end)) {
            return true;
        }
        if (tag.kind < kEndOfRecordTag) {
            const unsigned bit = 1u << tag.kind;
            if ((found & bit) == 0) {
                positions[tag.kind] = static_cast<std::size_t>(at - begin);
                found |= bit;
            }
            return true;
        }
        complete = complete || tag.kind == kEndOfRecordTag;
        return tag.kind == kEndOfRecordTag;
    }
};

// The first byte equal to a or b in [p, end), or end. The bytes before `limit` (not before end)
// may be read: the first eight are looked at in one word, as values and tag lengths are short.
TARNWICK_ALWAYS_INLINE const char* findEither(const char* p, const char* end, const char* limit,
                                              char a, char b) {
    if (limit - p >= 8) {
        const std::uint64_t word = scan::load8(p);
        if (const std::uint64_t hits = scan::bytesEqual(word, a) | scan::bytesEqual(word, b)) {
            const char* const at = p + std::countr_zero(hits) / 8;
            return at < end ? at : end;
        }
        if (end - p <= 8) {
            return end;
        }
        p += 8;
    }
    for (; end - p >= 8; p += 8) {
        const std::uint64_t word = scan::load8(p);
        if (const std::uint64_t hits = scan::bytesEqual(word, a) | scan::bytesEqual(word, b)) {
            return p + std::countr_zero(hits) / 8;
        }
    }
    while (p != end && *p != a && *p != b) {
        ++p;
    }
    return p;
}

}  // namespace

std::size_t AdifRecord::writeModeCodeOfGroup(std::string_view modeValue, char* out) {
    return writeModeCode(modeValue, out) | (hasSubModes(modeValue) ? kHasSubModes : 0);
}

// Out of line: the usual record has no mode group.
[[gnu::noinline]] std::size_t AdifRecord::writeSubModeCodeOf(const char* begin, const char* end,
                                                             const char* limit, char* out) const {
    const char* const opened = subModeOpened(begin, end);
    if (opened == nullptr) {
        return 0;
    }
    const auto value = [&] {
        const char* at = std::find(opened, end, '>');
        if (at == end) {
            return std::string_view(end, 0);  // no ">": an empty value
        }
        ++at;
        return std::string_view(
            at, static_cast<std::size_t>(findEither(at, end, limit, ' ', '<') - at));
    };
    // The memo copies a code whole, also where there is none: written aside first.
    char code[CodeMemo::kMaxCode];
    const std::size_t length = subModeCodes_.write(opened, end, limit, value, code);
    std::copy(code, code + length, out);
    return length;
}

void AdifRecord::clear() {
    text_.clear();
    completeLine_ = {};
    inPlace_ = false;
    tags_.fill(kNotFound);
    tagsFound_ = 0;
}

TARNWICK_ALWAYS_INLINE bool AdifRecord::noteFieldTag(const char* at, const char* end,
                                                     std::size_t position, TagPositions& tags) {
    Field field;
    switch (at[1] & ~0x20) {  // the letter after "<", in capitals
        case 'Q':
            field = kDate;
            break;
        case 'B':
            field = kBand;
            break;
        case 'M':
            field = kMode;
            break;
        case 'C':
            field = kCall;
            break;
        default:
            return false;
    }
    if (tags[field] != kNotFound || !kFieldPatterns[field].isAt(at, end)) {
        return false;
    }
    tags[field] = position;
    return true;
}

bool AdifRecord::addLine(std::string_view line) {
    const bool firstLine = text_.empty();
    const std::size_t base = text_.size();  // where the line begins in the record text
    const char* const lineEnd = line.data() + line.size();
    bool complete = false;
    bool header = false;
    auto visit = [&](const char* at) {
        if ((at[1] & ~0x20) == 'E') {
            complete = complete || kEndOfRecord.isAt(at, lineEnd);
            header = header || std::string_view(at, lineEnd - at).starts_with("<EOH>");
        } else if (noteFieldTag(at, lineEnd, base + (at - line.data()), tags_)) {
            ++tagsFound_;
        }
    };
    // Tag openings begin with "<" and the first letter of E(OR), E(OH), Q(SO_DATE), B(AND),
    // M(ODE) or C(ALL); once all four fields are found only "<E" still matters. A tag never
    // reaches past the end of the line, where the record text holds a blank.
    if (!line.empty()) {
        const char* from = line.data();
        const char* const scanEnd = lineEnd - 1;
        if (tagsFound_ < kFieldCount) {
            from =
                scan::forEachTagStart<'E', 'Q', 'B', 'M', 'C'>(from, scanEnd, [&](const char* at) {
                    visit(at);
                    return tagsFound_ < kFieldCount;
                });
        }
        scan::forEachTagStart<'E'>(from, scanEnd, [&](const char* at) {
            visit(at);
            return true;
        });
    }
    if (header) {
        clear();
    } else if (firstLine && complete) {
        completeLine_ = line;  // the usual record, one line: no copy
        inPlace_ = true;
    } else {
        text_ += line;
        text_ += ' ';
    }
    return complete;
}

std::size_t AdifRecord::writeLogLine(char* out) const {
    const std::string_view text = inPlace_ ? completeLine_ : std::string_view(text_);
    return writeLogLineOf(text, text.data() + text.size(), tags_, inPlace_, out);
}

std::size_t AdifRecord::writeLogLineOf(std::string_view text, const char* limit,
                                       const TagPositions& tags, bool oneLine, char* out) const {
    // A value of a record of one line that reaches the end of the line ends as at the blank
    // that follows the line in the record text.
    const char* const end = text.data() + text.size();
    // Where the value begins: after the first ">" that follows the tag opening; nullptr when no
    // ">" follows (the value is then empty).
    auto openingEnd = [&](Field field) {
        return text.data() + tags[field] + kTagOpenings[field].size();
    };
    auto valueOf = [&](Field field) -> const char* {
        const char* p = openingEnd(field);
        while (p != end && *p != '>') {
            ++p;
        }
        return p == end ? nullptr : p + 1;
    };
    // A value that ends at the first blank or "<".
    auto wordOf = [&](Field field) {
        const char* const value = valueOf(field);
        if (value == nullptr) {
            return std::string_view(end, 0);
        }
        return std::string_view(
            value, static_cast<std::size_t>(findEither(value, end, limit, ' ', '<') - value));
    };
    char* p = out;
    if (tags[kDate] != kNotFound) {
        const char* const value = valueOf(kDate);
        std::string_view date;
        char withBlank[kDateLength];
        if (value != nullptr && end - value >= static_cast<std::ptrdiff_t>(kDateLength)) {
            writeFullDatePart(value, p);
            p += kMaxDatePart;
        } else {
            if (value != nullptr) {
                date = std::string_view(value, std::min<std::size_t>(kDateLength, end - value));
                if (oneLine && date.size() < kDateLength) {
                    std::copy(date.begin(), date.end(), withBlank);
                    withBlank[date.size()] = ' ';
                    date = std::string_view(withBlank, date.size() + 1);
                }
            }
            p += writeDatePart(date, p);
        }
    }
    if (tags[kBand] != kNotFound) {
        p += bandCodes_.write(
            openingEnd(kBand), end, limit, [&] { return wordOf(kBand); }, p);
        *p++ = ' ';
        *p++ = ' ';
    }
    if (tags[kMode] != kNotFound) {
        const std::size_t written = modeCodes_.write(
            openingEnd(kMode), end, limit, [&] { return wordOf(kMode); }, p);
        std::size_t length = written & ~kHasSubModes;
        if (written != length) [[unlikely]] {
            // A mode group: a SUBMODE that has a code of its own stands in for the group's.
            if (const std::size_t own = writeSubModeCodeOf(text.data(), end, limit, p)) {
                length = own;
            }
        }
        p += length;
        *p++ = ' ';
        *p++ = ' ';
        *p++ = '.';
    }
    if (tags[kCall] != kNotFound) {
        const std::string_view call = wordOf(kCall).substr(0, kCallLength);
        if (limit - call.data() >= 16) {  // two words of capitals, of which call.size() count
            const std::uint64_t words[] = {scan::capitalsOf(scan::load8(call.data())),
                                           scan::capitalsOf(scan::load8(call.data() + 8))};
            std::memcpy(p, words, sizeof words);
            p += call.size();
        } else {
            p += writeCapitals(call, p);
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::size_t AdifRecord::takeOneLineRecord(std::string_view bytes, char* out,
                                          std::size_t& logLength) const {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // A tag opening holds no line end, CR or Ctrl-Z: one that matches lies within the line, so
    // it is matched against the bytes at hand without waiting for the line's end.
    OneLineTags tags{begin, end};
    const char* const stop = scan::forEachTagOpenBeforeLineEnd(begin, end, tags);
    if (stop == nullptr || stop == end || !tags.complete) {
        return 0;  // "<EOH>", no line end at hand, or no "<EOR>"
    }
    std::size_t taken;
    if (*stop == '\n') {
        taken = static_cast<std::size_t>(stop - begin) + 1;
    } else if (*stop == '\r' && stop + 1 != end && stop[1] == '\n') {
        taken = static_cast<std::size_t>(stop - begin) + 2;
    } else {
        return 0;  // a lone CR or Ctrl-Z
    }
    logLength =
        writeLogLineOf(std::string_view(begin, stop - begin), end, tags.positions, true, out);
    return taken;
}

}  // namespace tarnwick
