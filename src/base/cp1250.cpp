/*
 * Converts text between UTF-8 and Windows-1250 and settles which encoding a setting's bytes are
 * in. One table maps the high bytes to code points, and its inverse is derived from it at compile
 * time, so the two directions cannot drift apart. Towards Windows-1250, each decoded character
 * passes through encode; on the way back, each byte is looked up and written by appendUtf8.
 * settingShown builds on the second direction, while settingTyped relies on the system's own
 * conversion on Windows.
 */
#include "base/cp1250.h"

#include <algorithm>
#include <array>

#include "base/utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarnwick {

namespace {

constexpr char32_t kUndefined = 0xFFFD;

// The code points of bytes 0x80..0xFF; below 0x80 Windows-1250 is ASCII.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  //
};

struct Encoding {
    char32_t codePoint;
    unsigned char byte;
};

// The defined high-half characters sorted by code point, for the way back.
constexpr auto kByCodePoint = [] {
    // The size must equal the number of defined entries: 128 less the five marked 0xFFFD. Too
    // large a size would leave zero entries that sort to the front; too small a one would fail to
    // compile.
    std::array<Encoding, 123> table{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] != kUndefined) {
            table[n++] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
        }
    }
    std::sort(table.begin(), table.end(),
              [](const Encoding& a, const Encoding& b) { return a.codePoint < b.codePoint; });
    return table;
}();

// The binary search finds the first entry not below cp, so equality must still be checked. U+0141
// is found with byte 0xA3; kUndefined is not in the table and so gives '?'.
char encode(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<char>(cp);
    }
    const auto it =
        std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), cp,
                         [](const Encoding& e, char32_t value) { return e.codePoint < value; });
    return it != kByCodePoint.end() && it->codePoint == cp ? static_cast<char>(it->byte) : '?';
}

// U+0141 takes the two-byte form: 0xC0 | 5 and 0x80 | 1 give C5 81. U+20AC takes three bytes, E2
// 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {  // the table holds nothing beyond the Basic Multilingual Plane
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string utf8ToCp1250(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // The loop has no step of its own: decodeUtf8 must move pos forward, for malformed input
        // too, or it would not end.
        out += encode(decodeUtf8(utf8, pos).value_or(kUndefined));
    }
    return out;
}

std::string cp1250ToUtf8(std::string_view cp1250) {
    std::string out;
    out.reserve(cp1250.size() * 2);
    for (const char c : cp1250) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80]);
    }
    return out;
}

// In Windows-1250 "Łódź" begins with 0xA3, which cannot start a UTF-8 character, so it is
// converted. Plain ASCII reads the same either way.
std::string settingShown(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : cp1250ToUtf8(bytes);
}

std::string settingTyped(std::string_view utf8) {
#ifdef _WIN32
    const auto size = static_cast<int>(utf8.size());
    // Each conversion runs twice, first without a buffer to learn the size. Lengths are passed
    // explicitly, so no terminating null is counted or stored, and an empty value stays empty.
    const int wideSize = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), wideSize);
    const int ansiSize =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(ansiSize), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wideSize, ansi.data(), ansiSize, nullptr, nullptr);
    return ansi;
#else
    return std::string(utf8);
#endif
}

}  // namespace tarnwick
