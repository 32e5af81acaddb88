/*
 * Checks how the configuration's 16 values are created, saved and loaded as a whole, comparing the
 * file byte for byte and then reading it back. Values are addressed by one index that runs through
 * the sections in turn, four keys to each. A load from a place with no readable file gives empty
 * values, while creating or saving there throws an error with the file's full path.
 */
#include "config/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/thrown.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The sections and keys stand in index order with CRLF ends: index 0 is Adres1, 4 is Katalog1, 8
// is Lokalny1 and 15 is ADIF4.
constexpr const char* kFreshFile =
    "[Host]\r\nAdres1=\r\nAdres2=\r\nAdres3=\r\nAdres4=\r\n"
    "[Katalog FTP]\r\nKatalog1=\r\nKatalog2=\r\nKatalog3=\r\nKatalog4=\r\n"
    "[Katalog lokalny]\r\nLokalny1=\r\nLokalny2=\r\nLokalny3=\r\nLokalny4=\r\n"
    "[Sciezka ADIF]\r\nADIF1=\r\nADIF2=\r\nADIF3=\r\nADIF4=\r\n";

// Every value differs, so two keys written in each other's place would show up in a comparison.
ConfigValues numberedValues() {
    ConfigValues values;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        values[i] = "value " + std::to_string(i);
    }
    return values;
}

TEST(StartupCheck, MissingFileGets16EmptyKeys) {
    TempDir dir;
    ensureConfigFile(dir.path());
    EXPECT_EQ(readBytes(configFilePath(dir.path())), kFreshFile);
    EXPECT_EQ(loadConfiguration(dir.path()), ConfigValues{});
}

// An empty file counts as existing too: it gets no keys, unlike a missing one.
TEST(StartupCheck, ExistingFileIsNeverChanged) {
    for (const std::string before : {"", "[Host]\nAdres2=x\n", "garbage"}) {
        TempDir dir;
        writeBytes(configFilePath(dir.path()), before);
        ensureConfigFile(dir.path());
        EXPECT_EQ(readBytes(configFilePath(dir.path())), before);
    }
}

// The folder blocks the file's creation and must survive the attempt, yet loading treats it like a
// missing file and does not throw.
TEST(StartupCheck, DirectoryOfThatNameIsNotAFile) {
    TempDir dir;
    fs::create_directory(configFilePath(dir.path()));
    EXPECT_EQ(test::thrownMessage([&] { ensureConfigFile(dir.path()); }),
              "Unable to write to " + configFilePath(dir.path()).string());
    EXPECT_TRUE(fs::is_directory(configFilePath(dir.path())));
    EXPECT_EQ(loadConfiguration(dir.path()), ConfigValues{});
}

TEST(StartupCheck, UnwritableFolderReportsTheFullPath) {
    // Permission bits do not stop root, so the folder is a path through a regular file.
    TempDir dir;
    writeBytes(dir.path() / "plain", "x");
    const fs::path folder = dir.path() / "plain";
    const std::string unwritable = "Unable to write to " + configFilePath(folder).string();
    EXPECT_EQ(test::thrownMessage([&] { ensureConfigFile(folder); }), unwritable);
    EXPECT_EQ(test::thrownMessage([&] { saveConfiguration(folder, numberedValues()); }),
              unwritable);
    EXPECT_EQ(loadConfiguration(folder), ConfigValues{});
}

// Adres1 changes where it stands, and Adres2 to Adres4 go after Port but before the blank line.
// ADIF4 was there already, so ADIF1 to ADIF3 follow it. The two missing sections are added at the
// end of the file.
TEST(Configuration, SaveKeepsOtherContent) {
    TempDir dir;
    const fs::path path = configFilePath(dir.path());
    writeBytes(path,
               "; stations\r\n[Host]\r\nAdres1=old\r\nPort=21\r\n\r\n[Mine]\r\nx=1\r\n"
               "[Sciezka ADIF]\r\nADIF4=/old.adi\r\n");
    saveConfiguration(dir.path(), numberedValues());
    EXPECT_EQ(readBytes(path),
              "; stations\r\n[Host]\r\nAdres1=value 0\r\nPort=21\r\n"
              "Adres2=value 1\r\nAdres3=value 2\r\nAdres4=value 3\r\n\r\n[Mine]\r\nx=1\r\n"
              "[Sciezka ADIF]\r\nADIF4=value 15\r\nADIF1=value 12\r\nADIF2=value 13\r\n"
              "ADIF3=value 14\r\n"
              "[Katalog FTP]\r\nKatalog1=value 4\r\nKatalog2=value 5\r\nKatalog3=value 6\r\n"
              "Katalog4=value 7\r\n"
              "[Katalog lokalny]\r\nLokalny1=value 8\r\nLokalny2=value 9\r\nLokalny3=value 10\r\n"
              "Lokalny4=value 11\r\n");
    EXPECT_EQ(loadConfiguration(dir.path()), numberedValues());

    // The upload choices share their indices with the first kUploadChoiceCount configuration
    // values, so both can be compared by the same i.
    const UploadChoices choices = loadUploadChoices(dir.path());
    for (int i = 0; i < kUploadChoiceCount; ++i) {
        EXPECT_EQ(choices[i], numberedValues()[i]);
    }
}

// The first save fills every key, so the second has to blank old values, not just create keys. An
// empty value keeps its key in the file.
TEST(Configuration, SaveOfEmptyValuesWrites16Keys) {
    TempDir dir;
    saveConfiguration(dir.path(), numberedValues());
    saveConfiguration(dir.path(), ConfigValues{});
    EXPECT_EQ(readBytes(configFilePath(dir.path())), kFreshFile);
}

// Keys are stored one after another in index order and nothing is rolled back. Index 5 is
// Katalog2, so keys 0 to 4 keep their new values, and 5 to 15, absent from this new file, load as
// "".
TEST(Configuration, SaveStopsAtTheFirstFailedWrite) {
    TempDir dir;
    ConfigValues values = numberedValues();
    values[5] = "two\nlines";  // a value the file cannot hold
    EXPECT_THROW(saveConfiguration(dir.path(), values), std::runtime_error);
    const ConfigValues stored = loadConfiguration(dir.path());
    for (int i = 0; i < kConfigKeyCount; ++i) {
        EXPECT_EQ(stored[i], i < 5 ? values[i] : "") << "key " << i;
    }
}

}  // namespace
}  // namespace tarnwick
