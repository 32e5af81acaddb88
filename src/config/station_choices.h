#pragma once

#include <filesystem>
#include <string>

#include "config/configuration.h"

namespace tarnwick {

// What the window program remembers about publishing, kept in a file of its own beside
// "Tarnwick.ini" (which keeps its own keys alone), read and written with the same INI code.
// A section per station slot, "Stacja1" ... "Stacja4":
//   "Uzytkownik"          the FTP user name last used for the slot's server
//   "Tryb"                the transfer mode last used ("1": passive)
//   "Strona wyszukiwarki" "1": the search page and its companion files are stored too
//   "Tytul strony"        the search page's title ("" for the page's own)
//   "Adres QSL"           the search page's QSL address ("" for none)
//   "Zrodlo QSO"          where automatic publishing takes the QSOs from: "plik" (the ADIF
//                         file's changes), "wsjtx" (WSJT-X's or JTDX's UDP messages), "n1mm"
//                         (N1MM Logger+'s UDP broadcasts)
//   "Port UDP"            the port listened on ("" for the logger's usual one)
//   "Dozwolona siec"      a network (CIDR) whose computers may send besides this one ("")
// (those three written only once they differ from their defaults, so a file of a user who
// never changed them stays as it was)
// and the section "Publikowanie":
//   "Ostatnia stacja"     the slot (1 to 4) last uploaded to from the window, "" for none
//   "Automatycznie"       "1": publishing goes on automatically while the program runs
inline constexpr const char* kStationChoicesFileName = "Stacje.ini";

// Where automatic publishing takes the QSOs from.
enum class QsoSource {
    AdifFile,  // the changes of the ADIF file
    Wsjtx,     // WSJT-X's (JTDX's, JS8Call's) "QSO Logged" messages over UDP
    N1mm,      // N1MM Logger+'s contact broadcasts over UDP
};

struct StationChoices {
    std::string user = {};
    std::string mode = "1";
    bool searchPage = false;
    std::string title = {};
    std::string qslAddress = {};
    QsoSource qsoSource = QsoSource::AdifFile;
    int udpPort = 0;  // 0: the logger's usual port
    std::string allowedNetwork = {};

    bool operator==(const StationChoices&) const = default;
};

// <dir>/Stacje.ini
std::filesystem::path stationChoicesPath(const std::filesystem::path& dir);

// Slot `slot` (1-based)'s choices; a missing file or key reads as the default.
StationChoices loadStationChoices(const std::filesystem::path& dir, int slot);
// Writes them; throws "Unable to write to <path>" as IniFile does.
void saveStationChoices(const std::filesystem::path& dir, int slot, const StationChoices& choices);

// The slot last uploaded to, 0 when none (or the file holds no slot number from 1 to 4).
int loadLastStation(const std::filesystem::path& dir);
void saveLastStation(const std::filesystem::path& dir, int slot);

// The slot whose host, FTP directory and local directory hold exactly these bytes (the first
// such slot), 0 when none does: the station that an upload with these values went to.
int stationSlot(const UploadChoices& choices, const std::string& host, const std::string& remoteDir,
                const std::string& localDir);

bool loadAutomaticPublishing(const std::filesystem::path& dir);
void saveAutomaticPublishing(const std::filesystem::path& dir, bool on);

}  // namespace tarnwick
