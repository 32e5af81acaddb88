#pragma once

#include <filesystem>

namespace tarnwick {

// The folder that holds "Tarnwick.ini", for the window program and tarnwick-cli alike: the
// executable's folder, whatever the current directory is.
std::filesystem::path configDir();

// Points configDir() at `dir` for the rest of the run (an empty path gives back the default):
// the seam through which tests keep their configuration file in a folder of their own.
void setConfigDir(std::filesystem::path dir);

}  // namespace tarnwick
