#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// UTF-8 to Windows-1250; a character that Windows-1250 lacks (and a malformed sequence)
// becomes "?".
std::string utf8ToCp1250(std::string_view utf8);

// Windows-1250 to UTF-8 (bytes the code page leaves undefined become U+FFFD).
std::string cp1250ToUtf8(std::string_view cp1250);

}  // namespace tarnwick
