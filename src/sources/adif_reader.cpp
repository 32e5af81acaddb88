#include "sources/adif_reader.h"

#include <string>

#include "sources/ascii_case.h"

namespace tarnwick {

namespace {

// No datagram holds a field of more than 999,999 bytes.
constexpr std::size_t kMaxLengthDigits = 6;
// The longest type indicator read ("N", "D", "S", "E", "I" ... and APP fields' own letters).
constexpr std::size_t kMaxTypeLength = 8;

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void addField(std::vector<AdifField>& fields, std::string name, std::string_view value) {
    if (value.empty()) {
        return;
    }
    for (const AdifField& field : fields) {
        if (field.name == name) {
            return;
        }
    }
    fields.push_back({std::move(name), std::string(value)});
}

}  // namespace

AdifRecords readAdifRecords(std::string_view text) {
    AdifRecords result;
    std::vector<AdifField> fields;
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const std::size_t nameStart = pos + 1;
        std::size_t p = nameStart;
        while (p < text.size() && isNameChar(text[p])) {
            ++p;
        }
        if (p == nameStart) {
            ++pos;  // a '<' of the text between fields
            continue;
        }
        if (p == text.size()) {
            result.broken = true;  // a tag cut off
            break;
        }
        const std::string name = asciiCapitals(text.substr(nameStart, p - nameStart));
        if (text[p] == '>') {
            if (name == "EOR") {
                if (!fields.empty()) {
                    result.records.push_back(std::move(fields));
                }
                fields.clear();
            } else if (name == "EOH") {
                fields.clear();
            }
            pos = p + 1;  // a tag of no length other than these is read past
            continue;
        }
        if (text[p] != ':') {
            ++pos;
            continue;
        }
        ++p;
        const std::size_t digitsStart = p;
        std::size_t length = 0;
        while (p < text.size() && isDigit(text[p]) && p - digitsStart < kMaxLengthDigits) {
            length = length * 10 + static_cast<std::size_t>(text[p] - '0');
            ++p;
        }
        if (p == digitsStart || p == text.size() || isDigit(text[p])) {
            result.broken = true;
            break;
        }
        if (text[p] == ':') {
            const std::size_t typeStart = ++p;
            while (p < text.size() && p - typeStart <= kMaxTypeLength && isNameChar(text[p])) {
                ++p;
            }
            if (p == text.size() || p - typeStart > kMaxTypeLength) {
                result.broken = true;
                break;
            }
        }
        if (text[p] != '>' || length > text.size() - (p + 1)) {
            result.broken = true;
            break;
        }
        addField(fields, name, text.substr(p + 1, length));
        pos = p + 1 + length;
    }
    return result;
}

}  // namespace tarnwick
