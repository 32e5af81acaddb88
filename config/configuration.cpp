/*
 * Maps the 16 settings of the INI file to fixed array positions and back. Reading and writing both
 * walk kConfigKeys by index, so that table alone ties a position to its section and key. The
 * shorter list for the upload window is the table's first 12 entries.
 */
#include "config/configuration.h"

#include <system_error>

#include "config/ini_file.h"

namespace tarnwick {

// Moving an entry changes which setting callers find at an index, and the first 12 must stay the
// ones loadUploadChoices is to return. Index 5 is row 1, slot 2: "Katalog2" under "Katalog FTP".
const std::array<ConfigKey, kConfigKeyCount> kConfigKeys = {{
    {"Host", "Adres1"},
    {"Host", "Adres2"},
    {"Host", "Adres3"},
    {"Host", "Adres4"},
    {"Katalog FTP", "Katalog1"},
    {"Katalog FTP", "Katalog2"},
    {"Katalog FTP", "Katalog3"},
    {"Katalog FTP", "Katalog4"},
    {"Katalog lokalny", "Lokalny1"},
    {"Katalog lokalny", "Lokalny2"},
    {"Katalog lokalny", "Lokalny3"},
    {"Katalog lokalny", "Lokalny4"},
    {"Sciezka ADIF", "ADIF1"},
    {"Sciezka ADIF", "ADIF2"},
    {"Sciezka ADIF", "ADIF3"},
    {"Sciezka ADIF", "ADIF4"},
}};

namespace {

// N must not exceed kConfigKeyCount, or the loop would read past the table.
template <std::size_t N>
std::array<std::string, N> loadFirstKeys(const std::filesystem::path& dir) {
    const IniFile ini(configFilePath(dir));
    std::array<std::string, N> values;
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = ini.readString(std::string(kConfigKeys[i].section),
                                   std::string(kConfigKeys[i].key), "");
    }
    return values;
}

void writeAllKeys(const std::filesystem::path& dir, const ConfigValues& values) {
    IniFile ini(configFilePath(dir));
    for (std::size_t i = 0; i < kConfigKeys.size(); ++i) {
        ini.writeString(std::string(kConfigKeys[i].section), std::string(kConfigKeys[i].key),
                        values[i]);
    }
}

}  // namespace

std::filesystem::path configFilePath(const std::filesystem::path& dir) {
    return dir / kConfigFileName;
}

void ensureConfigFile(const std::filesystem::path& dir) {
    std::error_code error;
    // With the error_code a failed lookup does not throw; like a missing file, it goes on to the
    // write below.
    const auto status = std::filesystem::status(configFilePath(dir), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        return;
    }
    writeAllKeys(dir, ConfigValues{});
}

ConfigValues loadConfiguration(const std::filesystem::path& dir) {
    return loadFirstKeys<kConfigKeyCount>(dir);
}

UploadChoices loadUploadChoices(const std::filesystem::path& dir) {
    return loadFirstKeys<kUploadChoiceCount>(dir);
}

void saveConfiguration(const std::filesystem::path& dir, const ConfigValues& values) {
    writeAllKeys(dir, values);
}

}  // namespace tarnwick
