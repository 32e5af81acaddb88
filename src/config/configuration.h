#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/messages.h"

namespace tarnwick {

inline constexpr const char* kConfigFileName = "Tarnwick.ini";
// The station slots, numbered 1 to kSlotCount.
inline constexpr int kSlotCount = 4;

// The rows of the file: one section each, one key per slot in each, in this order.
enum class SlotRow { Host, RemoteDir, LocalDir, AdifPath };
inline constexpr int kSlotRowCount = 4;
inline constexpr int kConfigKeyCount = kSlotRowCount * kSlotCount;
// The first three rows ("Host", "Katalog FTP", "Katalog lokalny"): the upload window's choices.
inline constexpr int kUploadChoiceCount = 3 * kSlotCount;

// Where the key of `row` for station slot `slot` (1-based) stands in key order.
constexpr std::size_t slotKeyIndex(SlotRow row, int slot) {
    return static_cast<std::size_t>(static_cast<int>(row) * kSlotCount + slot - 1);
}

struct ConfigKey {
    std::string_view section;
    std::string key;
};

// The keys in key order: "Host" Adres1..4, "Katalog FTP" Katalog1..4,
// "Katalog lokalny" Lokalny1..4, "Sciezka ADIF" ADIF1..4 (see slotKeyIndex).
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

// Writes the key at `keyIndex` (key order) alone; throws as saveConfiguration.
void saveConfigValue(const std::filesystem::path& dir, std::size_t keyIndex,
                     const std::string& value);

}  // namespace tarnwick
