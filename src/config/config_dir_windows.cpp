/*
 * Supplies the Windows side of the places rule from the installer's registry entry and the roaming
 * application data folder.
 */
#include <windows.h>

#include "config/config_dir.h"
#include "config/config_dir_platform.h"

namespace tarnwick {

namespace fs = std::filesystem;

fs::path recordedInstallDir(const wchar_t* key) {
    // The user's own entry wins over the machine's; when neither can be read, the empty result
    // makes programPlaces() keep everything beside the executable.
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
            // The size is in bytes and counts the ending null: "C:\T" gives 10 bytes, so 10 / 2 -
            // 1 = 4 characters remain.
            value.resize(size / sizeof(wchar_t) - 1);  // without the ending null
            return value;
        }
    }
    return {};
}

fs::path installBinDir() {
    return recordedInstallDir();
}

ProgramPlaces installedPlaces(const PlacesInput& input, bool iniBeside) {
    // Without %APPDATA% it stays beside the program: the start-up check reports the failure.
    const fs::path userDir =
        input.appData.empty() ? input.executableDir : fs::path(input.appData) / "Tarnwick";
    return {iniBeside ? input.executableDir : userDir, input.executableDir};
}

}  // namespace tarnwick
