#pragma once

#include <filesystem>

namespace tarnwick {

// The folder of the running executable (where "Tarnwick.ini" and "Tarnwick.chm" lie),
// whatever the current directory is.
std::filesystem::path executableDir();

}  // namespace tarnwick
