#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick {

// The 36 initial characters, always taken in this order.
inline constexpr std::string_view kInitials = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// ASCII capitals: only a-z become A-Z; every other byte stays as it is.
std::string toCapitals(std::string_view text);
// The same, appended to `out`.
void appendCapitals(std::string& out, std::string_view text);

// Band code (three characters) from a BAND value in capitals.
std::string bandCode(std::string_view bandValue);

// Mode code ("SSB", " CW", ..., or the one-character "S") from a MODE value in capitals.
std::string modeCode(std::string_view modeValue);

// The 12-character date part (" YYYY-MM-DD ") from a QSO_DATE value, taken by position.
std::string datePart(std::string_view qsoDateValue);

// TXT line from a LOG line.
std::string txtLineFromLogLine(std::string_view logLine);
// The same, written to `out`, which has room for kMaxTxtLine characters; returns its length.
inline constexpr std::size_t kMaxTxtLine = 64;
std::size_t writeTxtLine(std::string_view logLine, char* out);

// "0.TXT" ... "Z.TXT".
std::string txtFileName(char initial);

// Cuts the line breaks at the end of a closed TXT file; throws a file error when it cannot.
void cutTxtFileEnd(const std::filesystem::path& txtFile);

}  // namespace tarnwick
