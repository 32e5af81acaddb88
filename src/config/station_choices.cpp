/*
 * Translates publishing settings between their in-memory form and text values in an INI file, with
 * one section per station slot and one shared section. No state is held: a load or save builds an
 * IniFile for the directory, each key read opens the file anew, and each key written replaces it.
 * A failed write throws out of the save and leaves the keys stored before it.
 */
#include "config/station_choices.h"

#include <array>
#include <charconv>
#include <utility>

#include "config/ini_file.h"

namespace tarnwick {

namespace {

// These names are the stored format: renaming one makes values saved under the old name read as
// missing.
const std::string kPublishingSection = "Publikowanie";
const std::string kLastStationKey = "Ostatnia stacja";
const std::string kAutomaticKey = "Automatycznie";
const std::string kUserKey = "Uzytkownik";
const std::string kModeKey = "Tryb";
const std::string kSearchPageKey = "Strona wyszukiwarki";
const std::string kTitleKey = "Tytul strony";
const std::string kQslKey = "Adres QSL";
const std::string kQsoSourceKey = "Zrodlo QSO";
const std::string kUdpPortKey = "Port UDP";
const std::string kAllowedNetworkKey = "Dozwolona siec";

// The first entry is also the fallback of qsoSourceName, so the ADIF file has to stay first to
// agree with qsoSourceNamed.
constexpr std::array<std::pair<QsoSource, const char*>, 3> kQsoSourceNames{{
    {QsoSource::AdifFile, "plik"},
    {QsoSource::Wsjtx, "wsjtx"},
    {QsoSource::N1mm, "n1mm"},
}};

std::string qsoSourceName(QsoSource source) {
    for (const auto& [value, name] : kQsoSourceNames) {
        if (value == source) {
            return name;
        }
    }
    return kQsoSourceNames[0].second;
}

// An unknown name (edited by hand) reads as the ADIF file.
QsoSource qsoSourceNamed(const std::string& text) {
    for (const auto& [value, name] : kQsoSourceNames) {
        if (text == name) {
            return value;
        }
    }
    return QsoSource::AdifFile;
}

// A port from 1 to 65535; anything else reads as 0 (the usual one).
int portNumber(const std::string& text) {
    int port = 0;
    // Parsing stops at the first byte that is no digit, so the end check turns "80a" into 0;
    // "70000" parses but fails the range, and a number too big for int gives an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return error == std::errc() && end == text.data() + text.size() && port > 0 && port <= 65535
               ? port
               : 0;
}

// Writes a key that is in the file or differs from its default: a key never changed from its
// default stays out of the file.
void writeChanged(IniFile& ini, const std::string& section, const std::string& key,
                  const std::string& value, const std::string& defaultValue) {
    // A missing key reads as the default, so an unchanged default is not written. A stored "wsjtx"
    // set back to "plik" differs and is overwritten, not removed.
    if (ini.readString(section, key, defaultValue) != value) {
        ini.writeString(section, key, value);
    }
}

std::string slotSection(int slot) {
    return "Stacja" + std::to_string(slot);
}

const char* flag(bool on) {
    return on ? "1" : "0";
}

}  // namespace

std::filesystem::path stationChoicesPath(const std::filesystem::path& dir) {
    return dir / kStationChoicesFileName;
}

StationChoices loadStationChoices(const std::filesystem::path& dir, int slot) {
    const IniFile ini(stationChoicesPath(dir));
    const std::string section = slotSection(slot);
    StationChoices choices;
    choices.user = ini.readString(section, kUserKey, "");
    // The default comes from the struct's initializer; a key present with an empty value still
    // gives an empty mode.
    choices.mode = ini.readString(section, kModeKey, choices.mode);
    choices.searchPage = ini.readString(section, kSearchPageKey, "0") == "1";
    choices.title = ini.readString(section, kTitleKey, "");
    choices.qslAddress = ini.readString(section, kQslKey, "");
    choices.qsoSource = qsoSourceNamed(ini.readString(section, kQsoSourceKey, ""));
    choices.udpPort = portNumber(ini.readString(section, kUdpPortKey, ""));
    choices.allowedNetwork = ini.readString(section, kAllowedNetworkKey, "");
    return choices;
}

void saveStationChoices(const std::filesystem::path& dir, int slot, const StationChoices& choices) {
    IniFile ini(stationChoicesPath(dir));
    const std::string section = slotSection(slot);
    ini.writeString(section, kUserKey, choices.user);
    ini.writeString(section, kModeKey, choices.mode);
    ini.writeString(section, kSearchPageKey, flag(choices.searchPage));
    ini.writeString(section, kTitleKey, choices.title);
    ini.writeString(section, kQslKey, choices.qslAddress);
    writeChanged(ini, section, kQsoSourceKey, qsoSourceName(choices.qsoSource),
                 qsoSourceName(QsoSource::AdifFile));
    // Port 0 becomes the empty text, which portNumber reads back as 0.
    writeChanged(ini, section, kUdpPortKey,
                 choices.udpPort > 0 ? std::to_string(choices.udpPort) : "", "");
    writeChanged(ini, section, kAllowedNetworkKey, choices.allowedNetwork, "");
}

int loadLastStation(const std::filesystem::path& dir) {
    const std::string text =
        IniFile(stationChoicesPath(dir)).readString(kPublishingSection, kLastStationKey, "");
    // With four slots the bound is '5', so "4" gives 4, while "5" and "12" give 0. Testing one
    // character works for up to nine slots.
    if (text.size() == 1 && text[0] >= '1' && text[0] < '1' + kSlotCount) {
        return text[0] - '0';
    }
    return 0;
}

void saveLastStation(const std::filesystem::path& dir, int slot) {
    IniFile(stationChoicesPath(dir))
        .writeString(kPublishingSection, kLastStationKey, slot > 0 ? std::to_string(slot) : "");
}

int stationSlot(const UploadChoices& choices, const std::string& host, const std::string& remoteDir,
                const std::string& localDir) {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Slot 2 compares entries 1, 5 and 9. The host must not be empty, or blank input would
        // match the first unused slot.
        if (choices[slotKeyIndex(SlotRow::Host, slot)] == host &&
            choices[slotKeyIndex(SlotRow::RemoteDir, slot)] == remoteDir &&
            choices[slotKeyIndex(SlotRow::LocalDir, slot)] == localDir && !host.empty()) {
            return slot;
        }
    }
    return 0;
}

bool loadAutomaticPublishing(const std::filesystem::path& dir) {
    return IniFile(stationChoicesPath(dir)).readString(kPublishingSection, kAutomaticKey, "0") ==
           "1";
}

void saveAutomaticPublishing(const std::filesystem::path& dir, bool on) {
    IniFile(stationChoicesPath(dir)).writeString(kPublishingSection, kAutomaticKey, flag(on));
}

}  // namespace tarnwick
