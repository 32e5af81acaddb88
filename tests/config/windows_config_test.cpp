// Tarnwick.ini on Windows: where it lies, how its values read as Windows reads them in the ANSI
// code page, and how it is replaced.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "base/executable_dir.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/ini_file.h"
#include "tests/support/current_dir.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thrown.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(WindowsConfig, FileBesideTheExecutableWhateverTheCurrentDirectory) {
    TempDir elsewhere;
    test::CurrentDir cwd(elsewhere.path());
    const fs::path dir = executableDir();
    EXPECT_TRUE(fs::exists(dir / "config_windows_tests.exe")) << dir.string();
    const std::wstring full = configFilePath(dir).wstring();
    EXPECT_EQ(full.substr(1, 2), L":\\") << dir.string();
    EXPECT_TRUE(full.ends_with(L"\\Tarnwick.ini")) << dir.string();
}

// The value Windows' own reader gives (2048 characters of buffer, as the program uses).
std::string windowsReads(const fs::path& file, const char* section, const char* key) {
    char buffer[2048];
    const DWORD length =
        GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.string().c_str());
    return std::string(buffer, length);
}

// Values in the ANSI code page (Windows-1250 on a Polish Windows: "Łódź" is A3 F3 64 9F) read
// back byte for byte, as GetPrivateProfileStringA reads them.
TEST(WindowsConfig, ValuesReadAsWindowsReadsThem) {
    const struct {
        const char* what;
        std::string file;
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {
        {"Windows-1250 value",
         "[Katalog lokalny]\r\nLokalny1=C:\\\xA3\xF3"
         "d\x9F\\\r\n",
         "Katalog lokalny", "Lokalny1",
         "C:\\\xA3\xF3"
         "d\x9F\\"},
        {"names in any case, LF ends", "[katalog ftp]\nKATALOG2=/logi\n", "Katalog FTP", "Katalog2",
         "/logi"},
        {"missing key", "[Host]\r\nAdres2=x\r\n", "Host", "Adres1", ""},
        {"empty value", "[Host]\r\nAdres1=\r\n", "Host", "Adres1", ""},
        {"3000 characters", "[Host]\r\nAdres1=" + std::string(3000, 'x') + "\r\n", "Host", "Adres1",
         std::string(2047, 'x')},
    };
    TempDir dir;
    const fs::path path = dir / "Tarnwick.ini";
    for (const auto& c : cases) {
        writeBytes(path, c.file);
        EXPECT_EQ(IniFile(path).readString(c.section, c.key, ""), c.value) << c.what;
        EXPECT_EQ(windowsReads(path, c.section, c.key), c.value) << c.what;
    }

    // What the configuration writes, Windows reads.
    ConfigValues values;
    values[slotKeyIndex(SlotRow::LocalDir, 2)] =
        "C:\\\xA3\xF3"
        "d\x9F\\";
    values[slotKeyIndex(SlotRow::AdifPath, 4)] = "C:\\logi\\sp9xyz.adi";
    saveConfiguration(dir.path(), values);
    EXPECT_EQ(windowsReads(path, "Katalog lokalny", "Lokalny2"),
              "C:\\\xA3\xF3"
              "d\x9F\\");
    EXPECT_EQ(windowsReads(path, "Sciezka ADIF", "ADIF4"), "C:\\logi\\sp9xyz.adi");
}

// A save replaces the whole file at once: a file it may not write keeps every byte and no new
// file is left beside it; a hidden file stays hidden.
TEST(WindowsConfig, ReadOnlyFileRefusedHiddenFileKeptHidden) {
    TempDir dir;
    const fs::path path = configFilePath(dir.path());
    const std::string before = "[Host]\r\nAdres1=old\r\n";
    writeBytes(path, before);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    IniFile ini(path);
    EXPECT_EQ(test::thrownMessage([&] { ini.writeString("Host", "Adres1", "new"); }),
              "Unable to write to " + path.string());
    EXPECT_EQ(readBytes(path), before);

    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    ini.writeString("Host", "Adres1", "new");
    EXPECT_EQ(readBytes(path), "[Host]\r\nAdres1=new\r\n");
    EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(test::entryNamesIn(dir.path()).size(), 1u);
}

// Where an installed and a portable program keep Tarnwick.ini. Folders under one temporary
// root: "Program Files/Tarnwick" is where the installer put the programs, "AppData/Roaming"
// the user's %APPDATA%.
struct WindowsPlacesCase {
    const char* name;
    const char* executableDir;     // relative to the root
    const char* recorded;          // the installer's folder, relative to the root; "" for none
    const char* besideExecutable;  // "file" or "folder" named Tarnwick.ini, or ""
    bool appData;                  // whether %APPDATA% is set
    const char* configDir;         // expected, relative to the root
};

constexpr WindowsPlacesCase kWindowsPlaces[] = {
    {"Portable", "Tarnwick-4.0.2", "Program Files/Tarnwick", "", true, "Tarnwick-4.0.2"},
    {"NothingRecorded", "Program Files/Tarnwick", "", "", true, "Program Files/Tarnwick"},
    {"Installed", "Program Files/Tarnwick", "Program Files/Tarnwick", "", true,
     "AppData/Roaming/Tarnwick"},
    {"InstalledOtherCase", "PROGRAM FILES/tarnwick", "Program Files/Tarnwick", "", true,
     "AppData/Roaming/Tarnwick"},
    {"InstalledIniBeside", "Program Files/Tarnwick", "Program Files/Tarnwick", "file", true,
     "Program Files/Tarnwick"},
    {"InstalledFolderNamedIni", "Program Files/Tarnwick", "Program Files/Tarnwick", "folder", true,
     "AppData/Roaming/Tarnwick"},
    {"InstalledNoAppData", "Program Files/Tarnwick", "Program Files/Tarnwick", "", false,
     "Program Files/Tarnwick"},
};

class WindowsPlacesTest : public testing::TestWithParam<WindowsPlacesCase> {};

TEST_P(WindowsPlacesTest, InstalledInAppDataPortableBeside) {
    const WindowsPlacesCase& c = GetParam();
    TempDir root;
    for (const char* dir : {"Program Files/Tarnwick", "Tarnwick-4.0.2", "AppData/Roaming"}) {
        fs::create_directories(root / dir);
    }
    const std::string besides = c.besideExecutable;
    if (besides == "file") {
        writeBytes(root / c.executableDir / "Tarnwick.ini", "");
    } else if (besides == "folder") {
        fs::create_directory(root / c.executableDir / "Tarnwick.ini");
    }
    const std::string recorded = c.recorded;
    const ProgramPlaces places = programPlaces({
        .executableDir = root / c.executableDir,
        .installBinDir = recorded.empty() ? fs::path() : root / recorded,
        .installDocDir = "",
        .xdgConfigHome = "",
        .home = "",
        .appData = c.appData ? (root / "AppData/Roaming").string() : "",
    });
    EXPECT_EQ(places.configDir.lexically_normal(), (root / c.configDir).lexically_normal());
    EXPECT_EQ(places.helpDir, root / c.executableDir);  // Tarnwick.chm beside the program
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsPlacesTest, testing::ValuesIn(kWindowsPlaces),
                         [](const testing::TestParamInfo<WindowsPlacesCase>& info) {
                             return std::string(info.param.name);
                         });

// The folder the installer recorded, read back from the registry (a key of the test's own).
TEST(WindowsConfig, RecordedInstallDirFromRegistry) {
    const std::wstring key = L"Software\\Tarnwick-test-" + std::to_wstring(GetCurrentProcessId());
    EXPECT_EQ(recordedInstallDir(key.c_str()), fs::path());
    const std::wstring folder = L"C:\\Program Files\\Tarnwick \u0105";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"InstallDir", REG_SZ, folder.c_str(),
                              static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    EXPECT_EQ(recordedInstallDir(key.c_str()).wstring(), folder);
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
}  // namespace tarnwick
