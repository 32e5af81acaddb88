#pragma once

#include <filesystem>

namespace tarnwick {

// The folder of the running executable, whatever the current directory is.
std::filesystem::path executableDir();

}  // namespace tarnwick
