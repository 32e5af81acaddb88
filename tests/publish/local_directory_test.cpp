/*
 * Runs the clearing of a station's folder and the writing of the upload log against real files in
 * a temporary folder. Both work through the process's current directory: clearing makes the
 * cleared folder current, and the log is written as FTP.log wherever the process then stands. The
 * tests therefore set or check that directory, and the fixture puts it back after each one.
 */
#include "publish/local_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class LocalDirectory : public ::testing::Test {
  protected:
    void TearDown() override { fs::current_path(saved_); }

    // Taken before a test can move the process; root_ refers into temp_, so it must stay declared
    // after it.
    const fs::path saved_ = fs::current_path();
    test::TempDir temp_;
    const fs::path& root_ = temp_.path();
};

TEST_F(LocalDirectory, ClearKeepsHiddenReadOnlyAndFolders) {
    for (const std::string suffix : {"", "/"}) {
        const fs::path dir = root_ / ("station" + std::to_string(suffix.size()));
        fs::create_directories(dir / "archive");
        for (const char* name : {"0.TXT", "Z.TXT", "SP1ABC.ADI", "SP1ABC.LOG", "FTP.log", "noext",
                                 ".hidden", "archive/old.TXT", "locked.TXT"}) {
            test::writeBytes(dir / name, "x");
        }
        fs::permissions(dir / "locked.TXT", fs::perms::owner_read | fs::perms::group_read);

        clearLocalDirectory(dir.string() + suffix);

        EXPECT_EQ(test::entryNamesIn(dir),
                  (std::set<std::string>{".hidden", "archive", "locked.TXT"}))
            << suffix;
        EXPECT_TRUE(fs::exists(dir / "archive" / "old.TXT"));
        EXPECT_TRUE(fs::equivalent(fs::current_path(), dir));

        // A second clearing deletes what was written in between.
        test::writeBytes(dir / "A.TXT", "y");
        clearLocalDirectory(dir.string() + suffix);
        EXPECT_FALSE(fs::exists(dir / "A.TXT"));
    }
}

TEST_F(LocalDirectory, ClearMissingFolderThrows) {
    test::writeBytes(root_ / "0.TXT", "x");
    fs::current_path(root_);
    // With 0.TXT in the current folder, a clearing that went on after failing to enter the missing
    // one would delete it.
    EXPECT_THROW(clearLocalDirectory((root_ / "missing").string()), std::runtime_error);
    EXPECT_TRUE(fs::exists(root_ / "0.TXT"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), root_));
}

TEST_F(LocalDirectory, UploadLogIsCp1250WithCrLf) {
    // Each break, whether LF, CR or CR LF, becomes one CR LF, and an unended last line gains one.
    // A character outside Windows-1250 becomes one question mark, however many UTF-8 bytes it has.
    // The expected literals are split because a hex escape would swallow a following C or a.
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"2024-03-05 14:05:09 Start..", "2024-03-05 14:05:09 Start..\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\rc", "a\r\nb\r\nc\r\n"},
        {"\n\nx", "\r\n\r\nx\r\n"},
        {" ROZŁĄCZONY.. !!\n Wysłany..",
         " ROZ\xA3\xA5"
         "CZONY.. !!\r\n Wys\xB3"
         "any..\r\n"},
        {"typed: \xD0\xB6 \xF0\x9F\x93\xA1", "typed: ? ?\r\n"},
    };
    fs::current_path(root_);
    test::writeBytes(root_ / "FTP.log",
                     std::string(4096, 'o'));  // a longer earlier log is replaced
    for (const auto& c : cases) {
        saveUploadLog(c.text);
        EXPECT_EQ(test::readBytes(root_ / "FTP.log"), c.bytes) << c.text;
    }
}

TEST_F(LocalDirectory, UploadLogThatCannotBeWrittenThrows) {
    // A folder holding the log's name makes opening the file fail.
    fs::create_directories(root_ / "FTP.log");
    fs::current_path(root_);
    EXPECT_THROW(saveUploadLog("x"), std::runtime_error);
}

}  // namespace
}  // namespace tarnwick
