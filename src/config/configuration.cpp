/*
 * Maps the program's settings to sections and keys of one ini file and reads or writes them by
 * index. kConfigKeys is the shared table: position i in a ConfigValues belongs to entry i there,
 * for loading and saving alike.
 */
#include "config/configuration.h"

#include <system_error>

#include "base/file_io.h"
#include "config/ini_file.h"

namespace tarnwick {

namespace {

std::array<ConfigKey, kConfigKeyCount> makeConfigKeys() {
    struct Row {
        std::string_view section;
        std::string_view keyPrefix;
    };
    // The rows must stand in the order of SlotRow, since the loop casts the row number to it.
    // Slots count from 1, so the first row yields "Adres1", "Adres2" and so on.
    constexpr Row rows[kSlotRowCount] = {
        {"Host", "Adres"},
        {"Katalog FTP", "Katalog"},
        {"Katalog lokalny", "Lokalny"},
        {"Sciezka ADIF", "ADIF"},
    };
    std::array<ConfigKey, kConfigKeyCount> keys;
    for (int row = 0; row < kSlotRowCount; ++row) {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            keys[slotKeyIndex(static_cast<SlotRow>(row), slot)] = {
                rows[row].section, std::string(rows[row].keyPrefix) + std::to_string(slot)};
        }
    }
    return keys;
}

template <std::size_t N>
std::array<std::string, N> loadFirstKeys(const std::filesystem::path& dir) {
    const IniFile ini(configFilePath(dir));
    std::array<std::string, N> values;
    // Reads a prefix of the table, so the upload choices must stay the first kUploadChoiceCount
    // keys. A missing key gives an empty string.
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = ini.readString(std::string(kConfigKeys[i].section), kConfigKeys[i].key, "");
    }
    return values;
}

void writeKey(IniFile& ini, std::size_t keyIndex, const std::string& value) {
    ini.writeString(std::string(kConfigKeys[keyIndex].section), kConfigKeys[keyIndex].key, value);
}

void writeAllKeys(const std::filesystem::path& dir, const ConfigValues& values) {
    IniFile ini(configFilePath(dir));
    for (std::size_t i = 0; i < kConfigKeys.size(); ++i) {
        writeKey(ini, i, values[i]);
    }
}

}  // namespace

// Filled during static initialisation, so initialisers of globals in other source files must not
// rely on it.
const std::array<ConfigKey, kConfigKeyCount> kConfigKeys = makeConfigKeys();

std::filesystem::path configFilePath(const std::filesystem::path& dir) {
    return dir / kConfigFileName;
}

void ensureConfigFile(const std::filesystem::path& dir) {
    // An existing file is left as it is, even if some keys are missing; loading copes with those.
    if (isExistingFile(configFilePath(dir))) {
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

void saveConfigValue(const std::filesystem::path& dir, std::size_t keyIndex,
                     const std::string& value) {
    IniFile ini(configFilePath(dir));
    writeKey(ini, keyIndex, value);
}

}  // namespace tarnwick
