/*
 * Runs programPlaces over a table of install layouts and checks the two folders it returns, one
 * for the configuration and one for the help. Each row is built as real folders under a fresh
 * temporary root, so the link and any Tarnwick.ini beside the executable are on disk before the
 * call. The environment values go in as plain fields, so a row needs no change to the process
 * environment.
 */
#include "config/config_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeBytes;

#ifndef _WIN32  // the Windows rule: windows_config_test.cpp
// Folders of a fake machine under one temporary root: "usr/bin" is the install's bin folder,
// "usr/share/doc/tarnwick" its documentation folder, "build/bin" a build folder, "bin" a link
// to "usr/bin" (merged /usr), "home" the user's home.
struct PlacesCase {
    const char* name;
    const char* executableDir;     // relative to the root
    const char* besideExecutable;  // "file" or "folder" named Tarnwick.ini, or ""
    const char* xdgConfigHome;     // "<root>" stands for the temporary root
    const char* home;
    const char* configDir;  // expected, relative to the root
    const char* helpDir;
};

// InstalledThroughLink and InstalledDotted name the install's bin folder by another spelling, so
// they pass only if folders are compared by what they lead to, not by text.
constexpr PlacesCase kCases[] = {
    {"BuildFolder", "build/bin", "", "<root>/xdg", "<root>/home", "build/bin", "build/bin"},
    {"CopiedWithIni", "opt/tw", "file", "", "<root>/home", "opt/tw", "opt/tw"},
    {"InstalledHome", "usr/bin", "", "", "<root>/home", "home/.config/tarnwick",
     "usr/share/doc/tarnwick"},
    {"InstalledXdg", "usr/bin", "", "<root>/xdg", "<root>/home", "xdg/tarnwick",
     "usr/share/doc/tarnwick"},
    {"InstalledRelativeXdgIgnored", "usr/bin", "", "xdg", "<root>/home", "home/.config/tarnwick",
     "usr/share/doc/tarnwick"},
    {"InstalledIniBeside", "usr/bin", "file", "<root>/xdg", "<root>/home", "usr/bin",
     "usr/share/doc/tarnwick"},
    {"InstalledFolderNamedIni", "usr/bin", "folder", "<root>/xdg", "<root>/home", "xdg/tarnwick",
     "usr/share/doc/tarnwick"},
    {"InstalledThroughLink", "bin", "", "<root>/xdg", "<root>/home", "xdg/tarnwick",
     "usr/share/doc/tarnwick"},
    {"InstalledDotted", "usr/lib/../bin", "", "", "<root>/home", "home/.config/tarnwick",
     "usr/share/doc/tarnwick"},
    {"InstalledNoHome", "usr/bin", "", "", "", "usr/bin", "usr/share/doc/tarnwick"},
};

class ProgramPlacesTest : public testing::TestWithParam<PlacesCase> {};

TEST_P(ProgramPlacesTest, DecidesConfigAndHelpFolders) {
    const PlacesCase& c = GetParam();
    TempDir root;
    // usr/lib stays empty but has to exist: a POSIX system resolves usr/lib/../bin only if it can
    // enter usr/lib first.
    for (const char* dir :
         {"usr/bin", "usr/lib", "usr/share/doc/tarnwick", "build/bin", "opt/tw"}) {
        fs::create_directories(root / dir);
    }
    fs::create_directory_symlink("usr/bin", root / "bin");
    const std::string besides = c.besideExecutable;
    if (besides == "file") {
        // Zero bytes are enough: the file's presence alone moves InstalledIniBeside from
        // xdg/tarnwick to usr/bin.
        writeBytes(root / c.executableDir / "Tarnwick.ini", "");
    } else if (besides == "folder") {
        fs::create_directory(root / c.executableDir / "Tarnwick.ini");
    }
    // The mark is 6 characters long, so "<root>/xdg" becomes the root's path plus "/xdg". Text
    // without it passes unchanged, which keeps "xdg" relative and "" empty.
    const auto atRoot = [&root](std::string text) {
        return text.starts_with("<root>") ? root.path().string() + text.substr(6) : text;
    };

    const ProgramPlaces places = programPlaces({
        .executableDir = root / c.executableDir,
        .installBinDir = root / "usr/bin",
        .installDocDir = root / "usr/share/doc/tarnwick",
        .xdgConfigHome = atRoot(c.xdgConfigHome),
        .home = atRoot(c.home),
        .appData = "",
    });
    // Normalising works on the text alone and follows no link: a result spelled through bin would
    // not equal one spelled usr/bin.
    EXPECT_EQ(places.configDir.lexically_normal(), (root / c.configDir).lexically_normal());
    EXPECT_EQ(places.helpDir.lexically_normal(), (root / c.helpDir).lexically_normal());
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramPlacesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlacesCase>& info) {
                             return std::string(info.param.name);
                         });
#endif

}  // namespace
}  // namespace tarnwick
