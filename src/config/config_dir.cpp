#include "config/config_dir.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "base/executable_dir.h"
#include "config/config_dir_platform.h"
#include "config/configuration.h"
#include "config/install_dirs.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {
fs::path& configDirOverride() {
    static fs::path dir;
    return dir;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

PlacesInput runningInput() {
    return {
        .executableDir = executableDir(),
        .installBinDir = installBinDir(),
        .installDocDir = kInstallDocDir,
        .xdgConfigHome = environment("XDG_CONFIG_HOME"),
        .home = environment("HOME"),
        .appData = environment("APPDATA"),
    };
}

// Both folders compared after links and dots are resolved (on Windows the same folder also in
// other case or by its short name); a path that cannot be resolved is compared as written.
bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) {
        return true;
    }
    const auto resolved = [](const fs::path& path) {
        std::error_code error;
        fs::path canonical = fs::weakly_canonical(path, error);
        return error ? path.lexically_normal() : canonical;
    };
    return resolved(a) == resolved(b);
}

}  // namespace

ProgramPlaces programPlaces(const PlacesInput& input) {
    if (input.installBinDir.empty() || !sameFolder(input.executableDir, input.installBinDir)) {
        return {input.executableDir, input.executableDir};
    }
    std::error_code error;
    const bool iniBeside = fs::is_regular_file(configFilePath(input.executableDir), error);
    return installedPlaces(input, iniBeside);
}

fs::path configDir() {
    const fs::path& dir = configDirOverride();
    if (!dir.empty()) {
        return dir;
    }
    fs::path placed = programPlaces(runningInput()).configDir;
    // The user's folder is made private, as settings folders are; a folder that cannot be made
    // shows as the start-up check's or the save's "Unable to write to" error.
    std::error_code error;
    if (fs::create_directories(placed, error)) {
        fs::permissions(placed, fs::perms::owner_all, error);
    }
    return placed;
}

fs::path helpDir() {
    return programPlaces(runningInput()).helpDir;
}

void setConfigDir(fs::path dir) {
    configDirOverride() = std::move(dir);
}

}  // namespace tarnwick
