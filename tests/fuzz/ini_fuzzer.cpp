// libFuzzer target: any bytes as Tarnwick.ini. Every one of the 16 keys must read as the
// private-profile rules say (blanks around names and values dropped, sections and keys in any
// case, the first section and the first key of a name counting, at most 2047 bytes); a save of
// all 16 keys, the values taken from the input's own lines, must read back as written (after
// those rules), change nothing when made again, and keep every line that holds none of the 16
// keys byte for byte. Written plainly here, line by line, against the code that edits the text.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "config/configuration.h"
#include "config/ini_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace tarnwick;
using test::require;

struct Line {
    std::string_view raw;      // without its LF
    std::string_view content;  // as read: without one CR at its end and the text's leading BOM
    bool ended;                // by an LF
};

std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        Line line{text.substr(pos, end - pos), text.substr(pos, end - pos),
                  lf != std::string_view::npos};
        if (pos == 0 && line.content.starts_with("\xEF\xBB\xBF")) {
            line.content.remove_prefix(3);
        }
        if (line.content.ends_with('\r')) {
            line.content.remove_suffix(1);
        }
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a section line ("[name]", blanks around it and inside the brackets dropped).
std::optional<std::string_view> sectionOf(const Line& line) {
    std::string_view t = trimmed(line.content);
    if (!t.starts_with('[')) {
        return std::nullopt;
    }
    t.remove_prefix(1);
    const std::size_t close = t.rfind(']');
    return trimmed(close == std::string_view::npos ? t : t.substr(0, close));
}

// Where the first section of the name begins, and the line of its first key of the name.
struct Found {
    std::optional<std::size_t> section;
    std::optional<std::size_t> key;
};

Found find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Found found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionOf(lines[i])) {
            if (found.section) {
                break;
            }
            if (sameName(*name, section)) {
                found.section = i;
            }
        } else if (found.section) {
            const std::size_t equals = lines[i].content.find('=');
            if (equals != std::string_view::npos &&
                sameName(trimmed(lines[i].content.substr(0, equals)), key)) {
                found.key = i;
                return found;
            }
        }
    }
    return found;
}

// A value as it reads back: blanks dropped, at most 2047 bytes, a UTF-8 text not cut inside a
// character.
std::string readBack(std::string_view value) {
    value = trimmed(value);
    std::size_t length = std::min<std::size_t>(value.size(), 2047);
    if (length < value.size() && isValidUtf8(value)) {
        while ((static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    return std::string(value.substr(0, length));
}

std::optional<std::string> referenceRead(const std::vector<Line>& lines, const ConfigKey& key) {
    const Found found = find(lines, key.section, key.key);
    if (!found.key) {
        return std::nullopt;
    }
    const std::string_view content = lines[*found.key].content;
    return readBack(content.substr(content.find('=') + 1));
}

// The lines that hold none of the 16 keys, nor a section line that `before` lacked.
std::vector<Line> otherLines(const std::vector<Line>& lines, const std::vector<Line>& before) {
    std::vector<bool> keyLine(lines.size(), false);
    for (const ConfigKey& key : kConfigKeys) {
        const Found found = find(lines, key.section, key.key);
        if (found.key) {
            keyLine[*found.key] = true;
        }
        if (found.section && !find(before, key.section, key.key).section) {
            keyLine[*found.section] = true;
        }
    }
    std::vector<Line> others;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!keyLine[i]) {
            others.push_back(lines[i]);
        }
    }
    return others;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<Line> before = linesOf(input);
    for (const ConfigKey& key : kConfigKeys) {
        require(readIniValue(input, key.section, key.key) == referenceRead(before, key), "read");
    }

    // The values to save: the input's lines, CRs and all, in turn.
    std::vector<std::string> values;
    for (std::size_t i = 0; i < kConfigKeys.size(); ++i) {
        values.emplace_back(before.empty() ? std::string_view() : before[i % before.size()].raw);
    }
    std::string text = input;
    for (std::size_t i = 0; i < kConfigKeys.size(); ++i) {
        const ConfigKey& key = kConfigKeys[i];
        const bool lineBreak = values[i].find_first_of("\r\n") != std::string::npos;
        const std::string unchanged = text;
        require(writeIniValue(text, key.section, key.key, values[i]) == !lineBreak, "refusal");
        require(!lineBreak || text == unchanged, "refused value changed the text");
        std::erase(values[i], '\r');
        require(writeIniValue(text, key.section, key.key, values[i]), "write");
    }
    const std::vector<Line> after = linesOf(text);
    for (std::size_t i = 0; i < kConfigKeys.size(); ++i) {
        const ConfigKey& key = kConfigKeys[i];
        const std::optional<std::string> value = readIniValue(text, key.section, key.key);
        require(value == readBack(values[i]), "value read back");
        require(value == referenceRead(after, key), "read after the save");
    }

    const std::vector<Line> keptBefore = otherLines(before, before);
    const std::vector<Line> keptAfter = otherLines(after, before);
    require(keptBefore.size() == keptAfter.size(), "number of other lines");
    for (std::size_t i = 0; i < keptBefore.size(); ++i) {
        // A last line without a line end gains one when lines are added after it.
        require(keptBefore[i].ended ? keptAfter[i].raw == keptBefore[i].raw
                                    : keptAfter[i].content == keptBefore[i].content,
                "other line kept");
    }

    std::string again = text;
    for (std::size_t i = 0; i < kConfigKeys.size(); ++i) {
        writeIniValue(again, kConfigKeys[i].section, kConfigKeys[i].key, values[i]);
    }
    require(again == text, "a second save changes the text");
    return 0;
}
