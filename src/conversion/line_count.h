#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tarnwick {

// The number of lines that a string list loaded from the file holds: a line ends at CR LF,
// CR or LF, and a final line break starts no further line. Reads the file in chunks.
std::int64_t countListLines(const std::filesystem::path& path);
// The same for bytes in memory.
std::int64_t countListLinesIn(std::string_view bytes);

}  // namespace tarnwick
