#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/log_formats.h"

namespace tarnwick::test {

// LOG splitting done the slow way, pass by pass, each of the 36 passes going through all the
// lines of the LOG text, as the command is described to behave; the fast code must give the
// same files and calls.
struct ReferenceSplit {
    std::array<std::string, kInitials.size()> files;  // 0.TXT ... Z.TXT, ends cut
    std::vector<std::string> calls;                   // as recordingProgress writes them
};

ReferenceSplit referenceSplit(std::string_view logBytes, std::int64_t maximum);

}  // namespace tarnwick::test
