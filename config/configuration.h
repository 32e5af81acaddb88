#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick {

inline constexpr const char* kConfigFileName = "Tarnwick.ini";
inline constexpr int kSlotCount = 4;
inline constexpr int kConfigKeyCount = 16;
inline constexpr int kUploadChoiceCount = 12;  // the sections "Host", "Katalog FTP",
                                               // "Katalog lokalny"

struct ConfigKey {
    std::string_view section;
    std::string_view key;
};

// The 16 keys in key order: "Host" Adres1..4, "Katalog FTP" Katalog1..4,
// "Katalog lokalny" Lokalny1..4, "Sciezka ADIF" ADIF1..4. Index = 4 * row + (slot - 1).
extern const std::array<ConfigKey, kConfigKeyCount> kConfigKeys;

// Values in key order, as bytes.
using ConfigValues = std::array<std::string, kConfigKeyCount>;
using UploadChoices = std::array<std::string, kUploadChoiceCount>;

// <dir>/Tarnwick.ini
std::filesystem::path configFilePath(const std::filesystem::path& dir);

// Start-up check: when no file (a directory does not count) of that path exists, writes the
// 16 keys in key order with empty values; an existing file is never touched. Throws
// "Unable to write to <path>" when a write fails.
void ensureConfigFile(const std::filesystem::path& dir);

// Reads the 16 keys (missing ones read as "").
ConfigValues loadConfiguration(const std::filesystem::path& dir);

// Reads the first 12 keys, for the upload window's choice lists.
UploadChoices loadUploadChoices(const std::filesystem::path& dir);

// Writes the 16 keys in key order; stops at the first failed write and throws
// "Unable to write to <path>" (the keys written before it stay written).
void saveConfiguration(const std::filesystem::path& dir, const ConfigValues& values);

// The confirmation of a save ("Informacja", information icon).
inline constexpr const char* kConfigSaved = "Konfiguracja zapisana w pliku *.INI ... ";

}  // namespace tarnwick
