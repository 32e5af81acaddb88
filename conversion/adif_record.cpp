#include "conversion/adif_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "conversion/byte_scan.h"
#include "conversion/log_formats.h"

namespace tarnwick {

namespace {
constexpr std::size_t kCallLength = 15;
constexpr std::size_t kDateLength = 8;
constexpr std::string_view kTagOpenings[] = {"<QSO_DATE:", "<BAND:", "<MODE:", "<CALL:"};

// A tag opening of at most 16 bytes, compared eight bytes at a time: a letter of the text
// matches in either case (only its case bit may differ), every other byte must be equal.
class TagPattern {
  public:
    constexpr explicit TagPattern(std::string_view capitals) : size_(capitals.size()) {
        for (std::size_t i = 0; i < capitals.size(); ++i) {
            const char c = capitals[i];
            bytes_[i] = c;
            care_[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? ~0x20 : ~0);
        }
    }

    // Whether the text in [at, end) begins with the tag opening.
    bool isAt(const char* at, const char* end) const {
        const std::size_t words = (size_ + 7) / 8;
        if (static_cast<std::size_t>(end - at) < words * 8) {
            return isAtByBytes(at, end);
        }
        for (std::size_t w = 0; w < words; ++w) {
            if (((load(at + 8 * w) ^ load(bytes_ + 8 * w)) & load(care_ + 8 * w)) != 0) {
                return false;
            }
        }
        return true;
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

// A value that ends at the first blank or "<".
std::string_view word(std::string_view value) {
    const char* const end = value.data() + value.size();
    return std::string_view(value.data(), scan::findAnyOf(value.data(), end, ' ', '<', '<'));
}
}  // namespace

void AdifRecord::clear() {
    text_.clear();
    completeLine_ = {};
    inPlace_ = false;
    tags_.fill(kNotFound);
    tagsFound_ = 0;
}

bool AdifRecord::addLine(std::string_view line) {
    const bool firstLine = text_.empty();
    const std::size_t base = text_.size();  // where the line begins in the record text
    const char* const lineEnd = line.data() + line.size();
    bool complete = false;
    bool header = false;
    auto noteTag = [&](Field field, const char* at) {
        if (tags_[field] == kNotFound && kFieldPatterns[field].isAt(at, lineEnd)) {
            tags_[field] = base + (at - line.data());
            ++tagsFound_;
        }
    };
    auto visit = [&](const char* at) {
        switch (at[1] & ~0x20) {  // the letter after "<", in capitals
            case 'E':
                complete = complete || kEndOfRecord.isAt(at, lineEnd);
                header = header || std::string_view(at, lineEnd - at).starts_with("<EOH>");
                break;
            case 'Q':
                noteTag(kDate, at);
                break;
            case 'B':
                noteTag(kBand, at);
                break;
            case 'M':
                noteTag(kMode, at);
                break;
            case 'C':
                noteTag(kCall, at);
                break;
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
    // A record of one line is read where it lies, without the blank that follows it in the
    // record text; a value that reaches the end of the line ends as at that blank.
    const bool oneLine = inPlace_;
    const std::string_view text = oneLine ? completeLine_ : std::string_view(text_);
    // The text after the first ">" that follows the tag opening, up to the end of the record;
    // nothing when no ">" follows (the value is then empty).
    auto rawValue = [&](Field field) -> std::optional<std::string_view> {
        const char* const end = text.data() + text.size();
        const char* const from = text.data() + tags_[field] + kTagOpenings[field].size();
        const char* const close = scan::findAnyOf(from, end, '>', '>', '>');
        if (close == end) {
            return std::nullopt;
        }
        return std::string_view(close + 1, end);
    };
    auto wordOf = [&](Field field) { return word(rawValue(field).value_or("")); };
    char* p = out;
    if (tags_[kDate] != kNotFound) {
        const std::optional<std::string_view> value = rawValue(kDate);
        std::string_view date = value.value_or("").substr(0, kDateLength);
        char withBlank[kDateLength];
        if (oneLine && value && date.size() < kDateLength) {
            std::copy(date.begin(), date.end(), withBlank);
            withBlank[date.size()] = ' ';
            date = std::string_view(withBlank, date.size() + 1);
        }
        p += writeDatePart(date, p);
    }
    auto append = [&p](std::string_view piece) { p = std::copy(piece.begin(), piece.end(), p); };
    if (tags_[kBand] != kNotFound) {
        p += writeBandCode(wordOf(kBand), p);
        append("  ");
    }
    if (tags_[kMode] != kNotFound) {
        p += writeModeCode(wordOf(kMode), p);
        append("  .");
    }
    if (tags_[kCall] != kNotFound) {
        p += writeCapitals(wordOf(kCall).substr(0, kCallLength), p);
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace tarnwick
