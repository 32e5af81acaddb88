/*
 * Supplies the POSIX side of the places rule: programPlaces() calls installedPlaces() only for a
 * program running from installBinDir().
 */
#include "config/config_dir.h"
#include "config/config_dir_platform.h"
#include "config/install_dirs.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {
fs::path userConfigDir(const PlacesInput& input) {
    // An unset variable arrives as an empty path, which is not absolute, so it falls through to
    // HOME just as a relative one does.
    const fs::path xdg = input.xdgConfigHome;
    if (xdg.is_absolute()) {
        return xdg / "tarnwick";
    }
    if (!input.home.empty()) {
        return fs::path(input.home) / ".config" / "tarnwick";
    }
    return input.executableDir;  // nowhere else to go: the start-up check reports the failure
}
}  // namespace

fs::path installBinDir() {
    return kInstallBinDir;
}

ProgramPlaces installedPlaces(const PlacesInput& input, bool iniBeside) {
    return {iniBeside ? input.executableDir : userConfigDir(input), input.installDocDir};
}

}  // namespace tarnwick
