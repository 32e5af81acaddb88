#pragma once

#include <filesystem>
#include <string>

namespace tarnwick {

// Where the running program keeps its files.
struct ProgramPlaces {
    std::filesystem::path configDir;  // holds "Tarnwick.ini"
    std::filesystem::path helpDir;    // holds the help guide
};

// What decides those places, given whole so that the rule can be checked for any case.
struct PlacesInput {
    std::filesystem::path executableDir;
    std::filesystem::path installBinDir;  // where the install puts the programs (Windows: the
                                          // folder the installer recorded, empty when none)
    std::filesystem::path installDocDir;  // where the install puts the documentation
    std::string xdgConfigHome;            // empty when unset
    std::string home;                     // empty when unset
    std::string appData;                  // %APPDATA% (Windows), empty when unset
};

// The one rule, for the window program and tarnwick-cli alike. A program anywhere but in the
// install's bin folder (its build folder, a folder it was copied to) keeps both beside the
// executable. An installed program, whose folder a user cannot write, keeps "Tarnwick.ini" in
// $XDG_CONFIG_HOME/tarnwick (an absolute XDG_CONFIG_HOME only, else ~/.config/tarnwick) unless
// a Tarnwick.ini already stands beside it, and its help in the installed documentation folder.
// On Windows the help stays beside the executable; a program in the folder the installer
// recorded keeps "Tarnwick.ini" in %APPDATA%\Tarnwick unless one already stands beside it, and
// a program anywhere else (the portable folder) beside itself.
ProgramPlaces programPlaces(const PlacesInput& input);

#ifdef _WIN32
// The registry key, under HKEY_CURRENT_USER or else HKEY_LOCAL_MACHINE, whose value
// "InstallDir" the installer writes: the folder it put the programs in.
inline constexpr const wchar_t* kInstallRegistryKey = L"Software\\Tarnwick";

// The folder recorded under `key` (as kInstallRegistryKey), empty when there is none.
std::filesystem::path recordedInstallDir(const wchar_t* key = kInstallRegistryKey);
#endif

// The folder that holds "Tarnwick.ini" for this run (programPlaces() on the running
// executable and the environment, whatever the current directory is); the folder is made when
// it is missing.
std::filesystem::path configDir();

// The folder that holds the help guide for this run.
std::filesystem::path helpDir();

// Points configDir() at `dir` for the rest of the run (an empty path gives back the default):
// the seam through which tests keep their configuration file in a folder of their own.
void setConfigDir(std::filesystem::path dir);

}  // namespace tarnwick
