#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::test {

// LOG creation done the plain way, as the command is described to behave: the record text
// built whole in capitals, each tag found by a search of it. The fast code must give the same
// LOG file and progress calls.
struct ReferenceLog {
    std::string log;
    std::vector<std::string> calls;  // as recordingProgress writes them
};

ReferenceLog referenceCreation(std::string_view adifBytes);

// The line count of a string list, byte by byte.
std::int64_t referenceListLineCount(std::string_view bytes);

}  // namespace tarnwick::test
