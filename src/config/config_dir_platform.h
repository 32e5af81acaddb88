#pragma once

#include <filesystem>

#include "config/config_dir.h"

// The places that differ between the systems, one implementation a platform
// (config_dir_posix.cpp, config_dir_windows.cpp).
namespace tarnwick {

// The folder an install puts the programs in, as this system records it; empty when none.
std::filesystem::path installBinDir();

// The places of a program that runs from that folder; `iniBeside` when a "Tarnwick.ini"
// already stands beside the executable.
ProgramPlaces installedPlaces(const PlacesInput& input, bool iniBeside);

}  // namespace tarnwick
