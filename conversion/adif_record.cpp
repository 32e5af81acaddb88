#include "conversion/adif_record.h"

#include <optional>

#include "conversion/byte_scan.h"
#include "conversion/log_formats.h"

namespace tarnwick {

namespace {
constexpr std::size_t kCallLength = 15;
constexpr std::size_t kDateLength = 8;
constexpr std::string_view kTagOpenings[] = {"<QSO_DATE:", "<BAND:", "<MODE:", "<CALL:"};

// Whether `text` begins with `pattern` (given in capitals) once its letters are in capitals.
bool startsWithInCapitals(std::string_view text, std::string_view pattern) {
    if (text.size() < pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = text[i];
        const char p = pattern[i];
        if (c != p && !(p >= 'A' && p <= 'Z' && c == p - 'A' + 'a')) {
            return false;
        }
    }
    return true;
}

// A value that ends at the first blank or "<".
std::string_view word(std::string_view value) {
    std::size_t length = 0;
    while (length < value.size() && value[length] != ' ' && value[length] != '<') {
        ++length;
    }
    return value.substr(0, length);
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
    auto noteTag = [&](Field field, std::string_view rest, const char* at) {
        if (tags_[field] == kNotFound && startsWithInCapitals(rest, kTagOpenings[field])) {
            tags_[field] = base + (at - line.data());
            ++tagsFound_;
        }
    };
    auto visit = [&](const char* at) {
        const std::string_view rest(at, lineEnd - at);
        const int letter = at[1] & ~0x20;  // in capitals
        if (letter == 'E') {
            complete = complete || startsWithInCapitals(rest, "<EOR>");
            header = header || rest.starts_with("<EOH>");
            return;
        }
        for (int field = 0; field < kFieldCount; ++field) {
            if (kTagOpenings[field][1] == letter) {
                noteTag(static_cast<Field>(field), rest, at);
            }
        }
    };
    // Tag openings begin with "<" and the first letter of E(OR), E(OH), Q(SO_DATE), B(AND),
    // M(ODE) or C(ALL); once all four fields are found only "<E" still matters. A tag never
    // reaches past the end of the line, where the record text holds a blank.
    if (!line.empty()) {
        const char* from = line.data();
        const char* const scanEnd = lineEnd - 1;
        if (tagsFound_ < kFieldCount) {
            from = scan::forEachTagStart(from, scanEnd, "EQBMC", [&](const char* at) {
                visit(at);
                return tagsFound_ < kFieldCount;
            });
        }
        scan::forEachTagStart(from, scanEnd, "E", [&](const char* at) {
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

void AdifRecord::appendLogLine(std::string& line) const {
    // A record of one line is read where it lies, without the blank that follows it in the
    // record text; a value that reaches the end of the line ends as at that blank.
    const bool oneLine = inPlace_;
    const std::string_view text = oneLine ? completeLine_ : std::string_view(text_);
    // The text after the first ">" that follows the tag opening, up to the end of the record;
    // nothing when no ">" follows (the value is then empty).
    auto rawValue = [&](Field field) -> std::optional<std::string_view> {
        const std::size_t close = text.find('>', tags_[field] + kTagOpenings[field].size());
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        return text.substr(close + 1);
    };
    auto wordOf = [&](Field field) { return word(rawValue(field).value_or("")); };
    // Appends the code that `make` gives for the value (and `more`) in capitals: they are put
    // in capitals at the end of the line, then replaced by their code.
    auto appendCode = [&line](std::string_view value, std::string_view more, auto make) {
        const std::size_t start = line.size();
        appendCapitals(line, value);
        line += more;
        const std::string code = make(std::string_view(line).substr(start));
        line.replace(start, std::string::npos, code);
    };
    if (tags_[kDate] != kNotFound) {
        const std::optional<std::string_view> value = rawValue(kDate);
        const std::string_view date = value.value_or("").substr(0, kDateLength);
        const bool reachesBlank = oneLine && value && date.size() < kDateLength;
        appendCode(date, reachesBlank ? " " : "", datePart);
    }
    if (tags_[kBand] != kNotFound) {
        appendCode(wordOf(kBand), "", bandCode);
        line += "  ";
    }
    if (tags_[kMode] != kNotFound) {
        appendCode(wordOf(kMode), "", modeCode);
        line += "  .";
    }
    if (tags_[kCall] != kNotFound) {
        appendCapitals(line, wordOf(kCall).substr(0, kCallLength));
    }
}

}  // namespace tarnwick
