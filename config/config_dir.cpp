#include "config/config_dir.h"

#include <utility>

#include "config/executable_dir.h"

namespace tarnwick {

namespace {
std::filesystem::path& configDirOverride() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

std::filesystem::path configDir() {
    const std::filesystem::path& dir = configDirOverride();
    return dir.empty() ? executableDir() : dir;
}

void setConfigDir(std::filesystem::path dir) {
    configDirOverride() = std::move(dir);
}

}  // namespace tarnwick
