#include "config/config_dir.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/executable_dir.h"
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
#ifdef _WIN32
        .installBinDir = recordedInstallDir(),
#else
        .installBinDir = kInstallBinDir,
#endif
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

#ifndef _WIN32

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
    if (input.installBinDir.empty() || !sameFolder(input.executableDir, input.installBinDir)) {
        return {input.executableDir, input.executableDir};
    }
    std::error_code error;
    const bool iniBeside = fs::is_regular_file(configFilePath(input.executableDir), error);
#ifdef _WIN32
    // Without %APPDATA% it stays beside the program: the start-up check reports the failure.
    const fs::path userDir =
        input.appData.empty() ? input.executableDir : fs::path(input.appData) / "Tarnwick";
    return {iniBeside ? input.executableDir : userDir, input.executableDir};
#else
    return {iniBeside ? input.executableDir : userConfigDir(input), input.installDocDir};
#endif
}

#ifdef _WIN32
fs::path recordedInstallDir(const wchar_t* key) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        DWORD size = 0;
        if (RegGetValueW(root, key, L"InstallDir", RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
                ERROR_SUCCESS ||
            size < sizeof(wchar_t)) {
            continue;
        }
        std::wstring value(size / sizeof(wchar_t), L'\0');
        if (RegGetValueW(root, key, L"InstallDir", RRF_RT_REG_SZ, nullptr, value.data(), &size) ==
            ERROR_SUCCESS) {
            value.resize(size / sizeof(wchar_t) - 1);  // without the ending null
            return value;
        }
    }
    return {};
}
#endif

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
