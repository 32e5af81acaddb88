#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// The text with its ASCII letters in capitals (ADIF's field names and modes); other bytes as
// they are.
inline std::string asciiCapitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The text with its ASCII letters in lower case (XML element names compared in any case).
inline std::string asciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace tarnwick
