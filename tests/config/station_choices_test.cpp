#include "config/station_choices.h"

#include <gtest/gtest.h>

#include <string>

#include "config/configuration.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(StationChoices, MissingFileReadsAsDefaults) {
    TempDir dir;
    EXPECT_EQ(loadStationChoices(dir.path(), 1), StationChoices{});
    EXPECT_EQ(loadLastStation(dir.path()), 0);
    EXPECT_FALSE(loadAutomaticPublishing(dir.path()));
}

// Each slot keeps its own choices; the file of its own leaves Tarnwick.ini byte for byte.
TEST(StationChoices, SlotsAreKeptApartBesideAnUntouchedConfiguration) {
    TempDir dir;
    ensureConfigFile(dir.path());
    const std::string configuration = readBytes(configFilePath(dir.path()));
    const StationChoices second{.user = "sp9xyz",
                                .mode = "0",
                                .searchPage = true,
                                .title = "Log SP9XYZ – zawody",
                                .qslAddress = "mailto:qsl@example.com?subject={CALL}"};
    saveStationChoices(dir.path(), 2, second);
    saveStationChoices(dir.path(), 4, {.user = "other"});
    saveLastStation(dir.path(), 2);
    saveAutomaticPublishing(dir.path(), true);

    EXPECT_EQ(loadStationChoices(dir.path(), 2), second);
    EXPECT_EQ(loadStationChoices(dir.path(), 4).user, "other");
    EXPECT_EQ(loadStationChoices(dir.path(), 1), StationChoices{});
    EXPECT_EQ(loadLastStation(dir.path()), 2);
    EXPECT_TRUE(loadAutomaticPublishing(dir.path()));
    EXPECT_EQ(readBytes(configFilePath(dir.path())), configuration);
    EXPECT_NE(readBytes(stationChoicesPath(dir.path())).find("[Stacja2]"), std::string::npos);

    saveAutomaticPublishing(dir.path(), false);
    EXPECT_FALSE(loadAutomaticPublishing(dir.path()));
}

// The source of QSOs is kept beside the other choices; a station that never changed it keeps
// the file it had, and going back to the ADIF file keeps the port and network for next time.
TEST(StationChoices, QsoSourceIsWrittenOnlyOnceChanged) {
    TempDir dir;
    saveStationChoices(dir.path(), 1, {.user = "sp9xyz"});
    EXPECT_EQ(readBytes(stationChoicesPath(dir.path())),
              "[Stacja1]\r\nUzytkownik=sp9xyz\r\nTryb=1\r\nStrona wyszukiwarki=0\r\n"
              "Tytul strony=\r\nAdres QSL=\r\n");

    StationChoices listening{.user = "sp9xyz",
                             .qsoSource = QsoSource::N1mm,
                             .udpPort = 12061,
                             .allowedNetwork = "192.168.1.0/24"};
    saveStationChoices(dir.path(), 1, listening);
    EXPECT_EQ(loadStationChoices(dir.path(), 1), listening);
    const std::string written = readBytes(stationChoicesPath(dir.path()));
    EXPECT_NE(written.find("Zrodlo QSO=n1mm\r\nPort UDP=12061\r\nDozwolona siec=192.168.1.0/24"),
              std::string::npos)
        << written;

    listening.qsoSource = QsoSource::AdifFile;
    saveStationChoices(dir.path(), 1, listening);
    EXPECT_EQ(loadStationChoices(dir.path(), 1), listening);
}

// Values edited by hand into something else read as the defaults.
TEST(StationChoices, UnreadableQsoSourceAndPortReadAsDefaults) {
    TempDir dir;
    for (const char* port : {"0", "65536", "-5", "2237x", "x", ""}) {
        writeBytes(stationChoicesPath(dir.path()),
                   std::string("[Stacja3]\r\nZrodlo QSO=jtdx\r\nPort UDP=") + port + "\r\n");
        const StationChoices choices = loadStationChoices(dir.path(), 3);
        EXPECT_EQ(choices.qsoSource, QsoSource::AdifFile) << port;
        EXPECT_EQ(choices.udpPort, 0) << port;
    }
}

// A last station that names no slot from 1 to 4 (edited by hand) counts as none.
TEST(StationChoices, LastStationOutsideTheSlotsIsNone) {
    TempDir dir;
    for (const char* text : {"0", "5", "12", "x", ""}) {
        writeBytes(stationChoicesPath(dir.path()),
                   std::string("[Publikowanie]\r\nOstatnia stacja=") + text + "\r\n");
        EXPECT_EQ(loadLastStation(dir.path()), 0) << text;
    }
}

TEST(StationChoices, StationSlotIsTheFirstWithAllThreeValues) {
    UploadChoices choices;
    const auto set = [&](int slot, const char* host, const char* remote, const char* local) {
        choices[slotKeyIndex(SlotRow::Host, slot)] = host;
        choices[slotKeyIndex(SlotRow::RemoteDir, slot)] = remote;
        choices[slotKeyIndex(SlotRow::LocalDir, slot)] = local;
    };
    set(1, "ftp.a", "/log", "/a/");
    set(2, "ftp.b", "/log", "/b/");
    set(3, "ftp.b", "/log", "/b/");
    EXPECT_EQ(stationSlot(choices, "ftp.b", "/log", "/b/"), 2);
    EXPECT_EQ(stationSlot(choices, "ftp.a", "/log", "/a/"), 1);
    EXPECT_EQ(stationSlot(choices, "ftp.a", "/log", "/b/"), 0);  // values of two slots
    EXPECT_EQ(stationSlot(choices, "", "", ""), 0);              // the empty slot 4
}

}  // namespace
}  // namespace tarnwick
