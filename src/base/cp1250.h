#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// UTF-8 to Windows-1250; a character that Windows-1250 lacks (and a malformed sequence)
// becomes "?".
std::string utf8ToCp1250(std::string_view utf8);

// Windows-1250 to UTF-8 (bytes the code page leaves undefined become U+FFFD).
std::string cp1250ToUtf8(std::string_view cp1250);

// Settings are kept as the bytes that were read, from the INI file to the FTP server. Shown to
// the user, a value that is valid UTF-8 is taken as UTF-8, anything else as Windows-1250 (the
// code page of files the Windows program made), so that "Łódź" reads right from either kind of
// file: settingShown gives that text in UTF-8.
std::string settingShown(std::string_view bytes);

// The bytes stored for a value the user typed (given in UTF-8): the same UTF-8 on Linux, the
// ANSI code page on Windows.
std::string settingTyped(std::string_view utf8);

}  // namespace tarnwick
