#include "config/config_dir.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "config/configuration.h"
#include "config/executable_dir.h"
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
        .installBinDir = kInstallBinDir,
        .installDocDir = kInstallDocDir,
        .xdgConfigHome = environment("XDG_CONFIG_HOME"),
        .home = environment("HOME"),
    };
}

#ifndef _WIN32
// Both folders compared after links and dots are resolved; a path that cannot be resolved is
// compared as written.
bool sameFolder(const fs::path& a, const fs::path& b) {
    const auto resolved = [](const fs::path& path) {
        std::error_code error;
        fs::path canonical = fs::weakly_canonical(path, error);
        return error ? path.lexically_normal() : canonical;
    };
    return resolved(a) == resolved(b);
}

fs::path userConfigDir(const PlacesInput& input) {
    const fs::path xdg = input.xdgConfigHome;
    if (xdg.is_absolute()) {
        return xdg / "tarnwick";
    }
    if (!input.home.empty()) {
        return fs::path(input.home) / ".config" / "tarnwick";
    }
    return input.executableDir;  // nowhere else to go: the start-up check reports the failure
}
#endif
}  // namespace

ProgramPlaces programPlaces(const PlacesInput& input) {
#ifdef _WIN32
    // A Windows program keeps both beside its executable wherever it was installed.
    return {input.executableDir, input.executableDir};
#else
    if (!sameFolder(input.executableDir, input.installBinDir)) {
        return {input.executableDir, input.executableDir};
    }
    std::error_code error;
    const bool iniBeside = fs::is_regular_file(configFilePath(input.executableDir), error);
    return {iniBeside ? input.executableDir : userConfigDir(input), input.installDocDir};
#endif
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
