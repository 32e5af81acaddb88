/*
 * Works out the LOG columns in plain steps, as a measure for the faster writers. Band, mode and
 * date values must come in capitals. The mode code with a submode builds on the one without, and
 * the TXT line is not worked out here but taken from writeTxtLine.
 */
#include "reference_formats.h"

#include <algorithm>
#include <array>
#include <utility>

#include "conversion/log_formats.h"

namespace tarnwick::test {

namespace {
// Copy(text, start, count) of the run-time library: what lies inside the text, maybe less.
std::string_view copyPart(std::string_view text, std::size_t start, std::size_t count) {
    // substr throws when the start lies beyond the end, as it would for the day of a value cut to
    // "2009".
    return start < text.size() ? text.substr(start, count) : std::string_view();
}
}  // namespace

std::string bandCode(std::string_view bandValue) {
    // The three blanks pad short values and keep size() - 3 from going below zero: 6M becomes
    // three blanks and 6, and loses one blank.
    std::string code = "   ";
    for (char c : bandValue) {
        if (c != 'M' && c != 'C') {
            code.push_back(c);
        }
    }
    code.erase(0, code.size() - 3);
    if (code == " 70") {
        return " 07";
    }
    if (code == " 23") {
        return " 02";
    }
    return code;
}

std::string modeCode(std::string_view modeValue) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kCodes{{
        {"SSB", "SSB"},
        {"CW", " CW"},
        {"RTTY", "RTY"},
        {"SSTV", "STV"},
        {"FM", " FM"},
        {"PSK31", "PSK"},
        {"PSK63", "PSK"},
        {"BPSK", "PSK"},
        {"AM", " AM"},
        {"PKT", "PKT"},
        {"TOR", "TOR"},
        {"HELL", "HEL"},
        {"OLIVIA", "OLV"},
    }};
    for (const auto& [value, code] : kCodes) {
        if (value == modeValue) {
            return std::string(code);
        }
    }
    const std::string head(modeValue.substr(0, 3));
    for (const char c : head) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // wrongly give S.
        if (c == '.' || static_cast<unsigned char>(c) <= 32) {
            return "S";
        }
    }
    return head.empty() ? "S" : std::string(3 - head.size(), ' ') + head;
}

std::string modeCode(std::string_view modeValue, const std::string* subModeValue) {
    static const std::string_view kGroups[] = {"DIGITALVOICE", "DYNAMIC", "FSK", "MFSK", "MTONE"};
    const std::string group = modeCode(modeValue);
    // Only these modes let the submode decide: MFSK with FT4 gives FT4, but SSB with USB stays
    // SSB.
    if (subModeValue == nullptr ||
        std::find(std::begin(kGroups), std::end(kGroups), modeValue) == std::end(kGroups)) {
        return group;
    }
    const std::string_view sub = *subModeValue;
    if (sub.starts_with("FREEDV")) {
        return "FDV";
    }
    const std::string own = modeCode(sub);
    // S alone means that the submode gave no usable code, since a submode of just "S" comes back
    // padded with two blanks. An empty submode of MFSK thus gives MFS.
    return own == "S" ? group : own;
}

std::string datePart(std::string_view qsoDateValue) {
    std::string part = " ";
    part += copyPart(qsoDateValue, 0, 4);
    part += '-';
    part += copyPart(qsoDateValue, 4, 2);
    part += '-';
    part += copyPart(qsoDateValue, 6, 2);
    part += ' ';
    return part;
}

std::string txtLineFromLogLine(std::string_view logLine) {
    char line[kMaxTxtLine];
    return std::string(line, writeTxtLine(logLine, line));
}

}  // namespace tarnwick::test
