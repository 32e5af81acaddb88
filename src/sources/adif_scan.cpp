#include "sources/adif_scan.h"

#include <charconv>

namespace tarnwick {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool sameInAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view ScannedRecord::field(std::string_view name) const {
    for (const Field& f : fields) {
        if (sameInAnyCase(f.name, name)) {
            return f.value;
        }
    }
    return {};
}

void scanAdifRecords(std::string_view bytes,
                     const std::function<void(const ScannedRecord&)>& found) {
    ScannedRecord record;
    bool inRecord = false;
    std::size_t at = 0;
    while ((at = bytes.find('<', at)) != std::string_view::npos) {
        // <NAME>, <NAME:LENGTH> or <NAME:LENGTH:TYPE>; anything else is text.
        std::size_t end = at + 1;
        while (end < bytes.size() && isNameCharacter(bytes[end])) {
            ++end;
        }
        const std::string_view name = bytes.substr(at + 1, end - at - 1);
        if (name.empty() || end >= bytes.size()) {
            ++at;
            continue;
        }
        if (bytes[end] == '>') {
            if (sameInAnyCase(name, "EOR") && inRecord) {
                record.end = end + 1;
                found(record);
            }
            if (sameInAnyCase(name, "EOR") || sameInAnyCase(name, "EOH")) {
                record.fields.clear();
                inRecord = false;
            }
            at = end + 1;
            continue;
        }
        const std::size_t close = bytes.find('>', end);
        std::size_t length = 0;
        const char* digits = bytes.data() + end + 1;
        const auto [stop, error] = std::from_chars(digits, bytes.data() + bytes.size(), length);
        if (bytes[end] != ':' || close == std::string_view::npos || error != std::errc() ||
            stop == digits || (stop != bytes.data() + close && *stop != ':')) {
            ++at;
            continue;
        }
        if (!inRecord) {
            record.begin = at;
            inRecord = true;
        }
        const std::string_view value = bytes.substr(close + 1, length);
        record.fields.push_back({name, value});
        at = close + 1 + value.size();
    }
}

}  // namespace tarnwick
