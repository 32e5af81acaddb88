#include "config/ini_file.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "base/atomic_file.h"
#include "base/utf8.h"

namespace tarnwick {

namespace {

namespace fs = std::filesystem;

// A value reads back with at most this many bytes (a 2048-byte buffer with its terminator).
constexpr std::size_t kMaxValueLength = 2047;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";  // a text editor's mark, not a name

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "[name]" (blanks around it and inside the brackets ignored) gives the section's name.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    const auto close = line.rfind(']');
    return trimBlanks(close == std::string_view::npos ? line : line.substr(0, close));
}

// Where a key stands in the file, or where it would be added.
struct KeyPlace {
    bool sectionFound = false;
    std::size_t sectionEnd = 0;  // just after the section's last non-blank line
    bool keyFound = false;
    std::size_t valueBegin = 0;  // the value: the bytes after the first "=" up to the line end
    std::size_t valueEnd = 0;
};

// Lines end in LF or CR LF; the CR is not part of the line. The first section and the first key
// of that name count; later ones of the same name are left alone.
KeyPlace findKey(std::string_view text, std::string_view section, std::string_view key) {
    KeyPlace place;
    bool inSection = false;
    std::size_t pos = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    while (pos < text.size()) {
        const auto lf = text.find('\n', pos);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (end > pos && text[end - 1] == '\r') {
            --end;
        }
        const std::string_view line(text.data() + pos, end - pos);

        if (const auto name = sectionName(line)) {
            if (place.sectionFound) {
                break;
            }
            inSection = equalsIgnoringAsciiCase(*name, section);
            if (inSection) {
                place.sectionFound = true;
                place.sectionEnd = next;
            }
        } else if (inSection && !trimBlanks(line).empty()) {
            place.sectionEnd = next;
            const auto equals = line.find('=');
            if (equals != std::string_view::npos &&
                equalsIgnoringAsciiCase(trimBlanks(line.substr(0, equals)), key)) {
                place.keyFound = true;
                place.valueBegin = pos + equals + 1;
                place.valueEnd = end;
                return place;
            }
        }
        pos = next;
    }
    return place;
}

// The whole file; nothing when it is missing, not a regular file or unreadable.
std::optional<std::string> readWholeFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// The first kMaxValueLength bytes of a value; a value that is valid UTF-8 is cut before a
// character that would not fit whole.
std::string readableValue(std::string_view value) {
    if (value.size() <= kMaxValueLength) {
        return std::string(value);
    }
    std::size_t length = kMaxValueLength;
    if (isValidUtf8(value)) {
        while ((static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    return std::string(value.substr(0, length));
}

// The value of a key that was found, as it reads back.
std::string readValue(std::string_view text, const KeyPlace& place) {
    return readableValue(
        trimBlanks(text.substr(place.valueBegin, place.valueEnd - place.valueBegin)));
}

// Inserts `lines` (each ending in CR LF) at `at`, first ending an unterminated last line; one
// that ends in CR (not part of the line as read) gets only the LF, so that it still reads the
// same.
void insertLines(std::string& text, std::size_t at, std::string_view lines) {
    if (at == text.size() && !text.empty() && text.back() != '\n') {
        text.append(text.back() == '\r' ? kLineEnd.substr(1) : kLineEnd);
        at = text.size();
    }
    text.insert(at, lines);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::string> readIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    const KeyPlace place = findKey(text, section, key);
    if (!place.keyFound) {
        return std::nullopt;
    }
    return readValue(text, place);
}

bool writeIniValue(std::string& text, std::string_view section, std::string_view key,
                   std::string_view value) {
    // A line break inside the value would turn its rest into lines of their own.
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return false;
    }
    const KeyPlace place = findKey(text, section, key);
    if (place.keyFound) {
        // A value that reads back as the one given already is left as it stands, with its
        // blanks and a tail beyond what is read back.
        if (readValue(text, place) != value) {
            text.replace(place.valueBegin, place.valueEnd - place.valueBegin, value);
        }
    } else {
        const std::string lines =
            std::string(key) + "=" + std::string(value) + std::string(kLineEnd);
        if (place.sectionFound) {
            insertLines(text, place.sectionEnd, lines);
        } else {
            insertLines(text, text.size(),
                        "[" + std::string(section) + "]" + std::string(kLineEnd) + lines);
        }
    }
    return true;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const auto text = readWholeFile(path_);
    if (!text) {
        return defaultValue;
    }
    return readIniValue(*text, section, key).value_or(defaultValue);
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
    const auto fail = [this]() {
        std::error_code error;
        const fs::path full = fs::absolute(path_, error);
        return std::runtime_error("Unable to write to " + (error ? path_ : full).string());
    };
    std::error_code error;
    const bool exists = fs::exists(path_, error);
    std::string text;
    if (exists) {
        auto bytes = readWholeFile(path_);
        if (!bytes) {
            throw fail();  // a directory of that name, or a file we cannot read and so not keep
        }
        text = std::move(*bytes);
    }
    // The file is written even when the text stays the same, so that a file that cannot be
    // written is reported.
    if (!writeIniValue(text, section, key, value) || !replaceFileContents(path_, text)) {
        throw fail();
    }
}

}  // namespace tarnwick
