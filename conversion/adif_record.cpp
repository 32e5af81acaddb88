#include "conversion/adif_record.h"

#include <optional>

#include "conversion/log_formats.h"

namespace tarnwick {

namespace {
constexpr std::size_t kCallLength = 15;
constexpr std::size_t kDateLength = 8;

// The text after the first ">" that follows the first occurrence of the tag opening, up to the
// end of the record; an empty value when no ">" follows; nothing when the tag is absent.
std::optional<std::string_view> valueOf(std::string_view text, std::string_view tagOpening) {
    const std::size_t tag = text.find(tagOpening);
    if (tag == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = text.find('>', tag + tagOpening.size());
    if (close == std::string_view::npos) {
        return std::string_view();
    }
    return text.substr(close + 1);
}

// A value that ends at the first blank or "<".
std::string_view word(std::string_view value) {
    return value.substr(0, value.find_first_of(" <"));
}
}  // namespace

bool AdifRecord::addLine(std::string_view line) {
    const std::size_t start = text_.size();
    text_ += line;
    text_ += ' ';
    for (std::size_t i = start; i < text_.size(); ++i) {
        char& c = text_[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    const bool complete =
        std::string_view(text_).substr(start).find("<EOR>") != std::string_view::npos;
    if (line.find("<EOH>") != std::string_view::npos) {
        text_.clear();
    }
    return complete;
}

std::string AdifRecord::logLine() const {
    std::string line;
    if (const auto date = valueOf(text_, "<QSO_DATE:")) {
        line += datePart(date->substr(0, kDateLength));
    }
    if (const auto band = valueOf(text_, "<BAND:")) {
        line += bandCode(word(*band));
        line += "  ";
    }
    if (const auto mode = valueOf(text_, "<MODE:")) {
        line += modeCode(word(*mode));
        line += "  .";
    }
    if (const auto call = valueOf(text_, "<CALL:")) {
        line += word(*call).substr(0, kCallLength);
    }
    return line;
}

}  // namespace tarnwick
