#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnwick {

// The SHA-256 compression of `count` 64-byte blocks into `state` (eight words).
using Sha256Blocks = void (*)(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);

// Portable C++.
void sha256BlocksPlain(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count);

// The processor's SHA extensions (x86 SHA-NI), several times as fast; nullptr where the
// processor lacks them.
Sha256Blocks sha256BlocksShaExtensions();

// The fastest of the two this processor runs, chosen once.
Sha256Blocks sha256Blocks();

}  // namespace tarnwick
