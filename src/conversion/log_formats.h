#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "conversion/byte_scan.h"

namespace tarnwick {

// The 36 initial characters, always taken in this order.
inline constexpr std::string_view kInitials = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// ASCII capitals: only a-z become A-Z; every other byte stays as it is.
std::string toCapitals(std::string_view text);

// The parts of a LOG line, written into `out` for the record loop, which makes a million of
// them: the value is taken in capitals (so it may come in any case) and nothing is allocated.
// Each returns the number of characters written.
// Band code (three characters) from a BAND value.
inline constexpr std::size_t kBandCodeLength = 3;
std::size_t writeBandCode(std::string_view bandValue, char* out);
// Mode code from a MODE value: the classic table's code ("SSB", " CW", ...); else the value's
// first three characters, right-aligned ("FT8", "MFS", "  X"); else (an empty value, or a blank,
// control character or "." among those characters) the one-character "S".
inline constexpr std::size_t kMaxModeCode = 3;
std::size_t writeModeCode(std::string_view modeValue, char* out);
// Whether a MODE value (in any case) is one of ADIF's mode groups whose SUBMODE names the mode
// that a visitor knows (MFSK with FT4, Q65 or JS8; DIGITALVOICE with C4FM ...). Groups whose
// sub-modes are variants of theirs (PSK with PSK31, JT65 with JT65A, SSB with USB) are not
// among them: their code is the group's.
bool hasSubModes(std::string_view modeValue);
// The code of a SUBMODE value that stands in for its group's: the sub-mode table's, else the
// mode code of the value ("FT4", "Q65", "C4F", "MFS" for MFSK16). Returns 0 and writes nothing
// where that would be "S" (an empty value, or one that would hide the "."): the group's code
// stays then.
std::size_t writeSubModeCode(std::string_view subModeValue, char* out);
// The date part (" YYYY-MM-DD ", 12 characters) from a QSO_DATE value, taken by position.
inline constexpr std::size_t kMaxDatePart = 12;
std::size_t writeDatePart(std::string_view qsoDateValue, char* out);
// writeDatePart of a value of eight characters or more: `date` holds its first eight.
inline void writeFullDatePart(const char* date, char* out) {
    const std::uint64_t word = scan::capitalsOf(scan::load8(date));
    // " YYYY-MM" and "-DD ", little endian.
    const std::uint64_t head =
        ' ' | (word & 0xFFFFFFFFu) << 8 | std::uint64_t{'-'} << 40 | (word >> 32 & 0xFFFFu) << 48;
    const auto tail =
        static_cast<std::uint32_t>('-' | (word >> 48) << 8 | std::uint32_t{' '} << 24);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + sizeof head, &tail, sizeof tail);
}
// `text` in capitals, written into `out`; returns text.size().
std::size_t writeCapitals(std::string_view text, char* out);

// The TXT line of a LOG line, written to `out`, which has room for kMaxTxtLine characters;
// returns its length.
inline constexpr std::size_t kMaxTxtLine = 64;
std::size_t writeTxtLine(std::string_view logLine, char* out);

// "0.TXT" ... "Z.TXT".
std::string txtFileName(char initial);

// How many bytes the end of a TXT file made by the split loses: from its size and its last
// bytes (at most four), the line break after its last TXT line and the empty line after that.
std::size_t txtFileEndCut(std::uintmax_t size, std::string_view tail);

}  // namespace tarnwick
