#include "conversion/log_formats.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "conversion/byte_scan.h"

namespace tarnwick {

namespace {
// Copy(text, start, count) of the run-time library: what lies inside the text, maybe less.
std::string_view copyPart(std::string_view text, std::size_t start, std::size_t count) {
    return start < text.size() ? text.substr(start, count) : std::string_view();
}

bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view trimRight(std::string_view text) {
    while (!text.empty() && isBlankOrControl(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
}  // namespace

namespace {
constexpr char capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A mode value of at most kMaxModeKey characters, in capitals, packed into one number with its
// length in the top byte, so that a lookup compares numbers instead of texts.
constexpr std::size_t kMaxModeKey = 7;

constexpr std::uint64_t modeKey(std::string_view value) {
    std::uint64_t key = static_cast<std::uint64_t>(value.size()) << 56;
    for (std::size_t i = 0; i < value.size(); ++i) {
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(capital(value[i]))) << (8 * i);
    }
    return key;
}

struct ModeEntry {
    std::uint64_t key;
    char code[kMaxModeCode];
};

constexpr ModeEntry kModeEntries[] = {
    {modeKey("SSB"), {'S', 'S', 'B'}},    {modeKey("CW"), {' ', 'C', 'W'}},
    {modeKey("RTTY"), {'R', 'T', 'Y'}},   {modeKey("SSTV"), {'S', 'T', 'V'}},
    {modeKey("FM"), {' ', 'F', 'M'}},     {modeKey("PSK31"), {'P', 'S', 'K'}},
    {modeKey("PSK63"), {'P', 'S', 'K'}},  {modeKey("BPSK"), {'P', 'S', 'K'}},
    {modeKey("AM"), {' ', 'A', 'M'}},     {modeKey("PKT"), {'P', 'K', 'T'}},
    {modeKey("TOR"), {'T', 'O', 'R'}},    {modeKey("HELL"), {'H', 'E', 'L'}},
    {modeKey("OLIVIA"), {'O', 'L', 'V'}},
};

// ADIF 3.1's mode groups whose sub-modes are modes of their own, which a record's mode code
// names: MFSK (FT4, Q65, JS8, FST for FST4 and FST4W, JTM for JTMS, FSQ for FSQCALL; MFS for
// MFSK16 and the like), DIGITALVOICE (C4F for C4FM, DMR, DST for DSTAR, FDV for FREEDV, M17),
// FSK and MTONE (SCA for SCAMP_...), DYNAMIC (VAR for VARA ...). The other groups' sub-modes are
// variants whose code is the group's (PSK for PSK31, QPSK63 and 8PSK125, JT6 for JT65A, JT9 for
// JT9-1, DOM for DOMINOEX, THO for THOR22 ...), as are those of the classic table's modes (SSB
// with USB or LSB, HEL with FSKHELL, OLV, RTY with ASCI, TOR with GTOR, CW with PCW): such a
// record keeps the group's code without a look for its SUBMODE.
constexpr std::string_view kSubModeGroups[] = {"DIGITALVOICE", "DYNAMIC", "FSK", "MFSK", "MTONE"};

// The sub-modes whose code is not their mode code, by the beginning of their value: FreeDV's
// usual short name.
struct SubModeCode {
    std::string_view start;
    char code[kMaxModeCode];
};
constexpr SubModeCode kSubModeCodes[] = {
    {"FREEDV", {'F', 'D', 'V'}},
};

// Whether `value` begins with `capitals`, its letters in any case.
bool startsWithCapitals(std::string_view value, std::string_view capitals) {
    if (value.size() < capitals.size()) {
        return false;
    }
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        if (capital(value[i]) != capitals[i]) {
            return false;
        }
    }
    return true;
}
}  // namespace

std::size_t writeBandCode(std::string_view bandValue, char* out) {
    // The last three characters other than M and C, right-aligned in three blanks.
    char code[kBandCodeLength] = {' ', ' ', ' '};
    std::size_t free = kBandCodeLength;
    for (std::size_t i = bandValue.size(); i > 0 && free > 0; --i) {
        const char c = capital(bandValue[i - 1]);
        if (c != 'M' && c != 'C') {
            code[--free] = c;
        }
    }
    if (code[0] == ' ' && code[1] == '7' && code[2] == '0') {
        code[1] = '0';  // " 70" becomes " 07"
        code[2] = '7';
    } else if (code[0] == ' ' && code[1] == '2' && code[2] == '3') {
        code[1] = '0';  // " 23" becomes " 02"
        code[2] = '2';
    }
    std::memcpy(out, code, kBandCodeLength);
    return kBandCodeLength;
}

std::size_t writeModeCode(std::string_view modeValue, char* out) {
    if (modeValue.size() <= kMaxModeKey) {
        const std::uint64_t key = modeKey(modeValue);
        for (const ModeEntry& entry : kModeEntries) {
            if (entry.key == key) {
                std::memcpy(out, entry.code, kMaxModeCode);
                return kMaxModeCode;
            }
        }
    }
    // Any other mode is published under its first three characters, right-aligned as " CW" is,
    // unless that would put a blank, a control character or a "." where the splitting looks
    // for the "." of column 23.
    const std::size_t head = std::min(modeValue.size(), kMaxModeCode);
    bool hidesTheDot = head == 0;
    char code[kMaxModeCode] = {' ', ' ', ' '};
    for (std::size_t i = 0; i < head; ++i) {
        const char c = modeValue[i];
        hidesTheDot = hidesTheDot || c == '.' || static_cast<unsigned char>(c) <= ' ';
        code[kMaxModeCode - head + i] = capital(c);
    }
    if (!hidesTheDot) {
        std::memcpy(out, code, kMaxModeCode);
        return kMaxModeCode;
    }
    out[0] = 'S';
    return 1;
}

bool hasSubModes(std::string_view modeValue) {
    // Most values are turned away by their length alone.
    constexpr std::uint32_t kGroupLengths = [] {
        std::uint32_t lengths = 0;
        for (const std::string_view group : kSubModeGroups) {
            lengths |= std::uint32_t{1} << group.size();
        }
        return lengths;
    }();
    if (modeValue.size() >= 32 || (kGroupLengths >> modeValue.size() & 1) == 0) {
        return false;
    }
    for (const std::string_view group : kSubModeGroups) {
        if (modeValue.size() == group.size() && startsWithCapitals(modeValue, group)) {
            return true;
        }
    }
    return false;
}

std::size_t writeSubModeCode(std::string_view subModeValue, char* out) {
    for (const SubModeCode& entry : kSubModeCodes) {
        if (startsWithCapitals(subModeValue, entry.start)) {
            std::memcpy(out, entry.code, kMaxModeCode);
            return kMaxModeCode;
        }
    }
    char code[kMaxModeCode];
    if (writeModeCode(subModeValue, code) != kMaxModeCode) {
        return 0;
    }
    std::memcpy(out, code, kMaxModeCode);
    return kMaxModeCode;
}

std::size_t writeDatePart(std::string_view qsoDateValue, char* out) {
    if (qsoDateValue.size() >= 8) {
        writeFullDatePart(qsoDateValue.data(), out);
        return kMaxDatePart;
    }
    char* p = out;
    *p++ = ' ';
    p += writeCapitals(copyPart(qsoDateValue, 0, 4), p);
    *p++ = '-';
    p += writeCapitals(copyPart(qsoDateValue, 4, 2), p);
    *p++ = '-';
    p += writeCapitals(copyPart(qsoDateValue, 6, 2), p);
    *p++ = ' ';
    return static_cast<std::size_t>(p - out);
}

std::size_t writeCapitals(std::string_view text, char* out) {
    std::size_t i = 0;
    for (; text.size() - i >= 8; i += 8) {
        const std::uint64_t word = scan::capitalsOf(scan::load8(text.data() + i));
        std::memcpy(out + i, &word, sizeof word);
    }
    for (; i < text.size(); ++i) {
        out[i] = capital(text[i]);
    }
    return text.size();
}

std::string toCapitals(std::string_view text) {
    std::string out(text.size(), '\0');
    writeCapitals(text, out.data());
    return out;
}

std::size_t writeTxtLine(std::string_view logLine, char* out) {
    const std::size_t size = logLine.size();
    if (size > 23 && size <= 65 && !isBlankOrControl(logLine.back())) {
        // The usual line: the columns around column 23, nothing to trim.
        std::memcpy(out, logLine.data(), 22);
        std::memcpy(out + 22, logLine.data() + 23, size - 23);
        return size - 1;
    }
    // Columns 1 to 22 and 24 to 65 of the line without its trailing blanks and control bytes.
    const std::string_view trimmed = trimRight(logLine);
    const std::string_view head = copyPart(trimmed, 0, 22);
    const std::string_view tail = copyPart(trimmed, 23, 42);
    std::copy(head.begin(), head.end(), out);
    std::copy(tail.begin(), tail.end(), out + head.size());
    return trimRight(std::string_view(out, head.size() + tail.size())).size();
}

std::string txtFileName(char initial) {
    return std::string(1, initial) + ".TXT";
}

std::size_t txtFileEndCut(std::uintmax_t size, std::string_view tail) {
    if (size == 2 || tail == "\r\n\r\n") {
        return size == 2 ? 2 : 4;  // the empty line, and the line break of a TXT line before it
    }
    return tail.ends_with("\r\n") ? 2 : 0;  // the line break after the last TXT line
}

}  // namespace tarnwick
