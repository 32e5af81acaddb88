#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarnwick {

// Decodes the UTF-8 sequence at `pos` and moves `pos` past it. A malformed sequence (a stray
// continuation or bad lead byte, a missing continuation, an overlong form, a surrogate, a code
// point beyond U+10FFFF) gives nothing and moves `pos` past the bytes that were examined.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// True when every byte of `text` belongs to a well-formed UTF-8 sequence.
bool isValidUtf8(std::string_view text);

}  // namespace tarnwick
