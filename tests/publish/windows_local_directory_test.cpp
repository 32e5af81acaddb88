// The local directory on Windows: the clearing command by file attributes, and a directory
// named in the ANSI code page, as Tarnwick.ini holds it, for the clearing and the upload.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "conversion/log_formats.h"
#include "publish/local_directory.h"
#include "publish/upload.h"
#include "tests/publish/folder_ftp_client.h"
#include "tests/publish/recording_view.h"
#include "tests/support/current_dir.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::entryNamesIn;

// Pairs each file with its attributes and whether it should survive the clearing. Any one of
// hidden, system or read-only is enough to keep a file; the archive attribute is not.
TEST(WindowsLocalDirectory, ClearKeepsHiddenSystemReadOnlyFilesAndFolders) {
    const struct {
        const char* name;
        DWORD attributes;
        bool kept;
    } files[] = {
        {"0.TXT", FILE_ATTRIBUTE_NORMAL, false},
        {"SP9XYZ.ADI", FILE_ATTRIBUTE_ARCHIVE, false},
        {"FTP.log", FILE_ATTRIBUTE_NORMAL, false},
        {"desktop.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
        {"ukryty.TXT", FILE_ATTRIBUTE_HIDDEN, true},
        {"systemowy.TXT", FILE_ATTRIBUTE_SYSTEM, true},
        {"tylko do odczytu.TXT", FILE_ATTRIBUTE_READONLY, true},
    };
    test::TempDir temp;
    const fs::path dir = temp / "stacja";
    fs::create_directories(dir / "archiwum");
    // The subfolder is expected from the start, since clearing removes files only.
    std::set<std::string> kept = {"archiwum"};
    for (const auto& f : files) {
        test::writeBytes(dir / f.name, "x");
        // Set after the content is written, because a read-only file could not be opened for
        // writing.
        ASSERT_TRUE(SetFileAttributesW((dir / f.name).c_str(), f.attributes));
        if (f.kept) {
            kept.insert(f.name);
        }
    }
    // clearLocalDirectory() leaves the process inside the directory it cleared. The old directory
    // is restored before temp goes out of scope, as Windows does not remove a folder that is a
    // process's current directory.
    const fs::path saved = fs::current_path();
    clearLocalDirectory(dir.string() + "\\");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), dir));
    fs::current_path(saved);
    EXPECT_EQ(entryNamesIn(dir), kept);
}

// "Łódź" in Windows-1250; the ANSI code page is 1250 when Wine runs with LC_ALL=pl_PL.
const std::string kLodzInCp1250 =
    "\xA3\xF3"
    "d\x9F";

TEST(WindowsLocalDirectory, DirectoryInTheAnsiCodePage) {
    // The bytes of kLodzInCp1250 spell the folder's name only under this code page; under another
    // they would name a different folder.
    if (GetACP() != 1250) {
        GTEST_SKIP() << "needs the ANSI code page 1250 (under Wine: LC_ALL=pl_PL)";
    }
    test::TempDir temp;
    // Created by its wide name, so the folder's real name does not depend on the conversion being
    // tested.
    const fs::path dir = temp.path() / L"\u0141\u00f3d\u017a";  // Łódź
    fs::create_directory(dir);
    fs::create_directory(temp / "server");
    for (const char initial : kInitials) {
        test::writeBytes(dir / txtFileName(initial), "x");
    }
    // The same folder, now named in code page bytes: the upload and the clearing must both convert
    // it to reach the files written above.
    const std::string localDir = temp.path().string() + "\\" + kLodzInCp1250 + "\\";

    test::FolderFtpClient client(temp / "server");
    test::RecordingView view;
    Upload upload(client, view);
    EXPECT_EQ(upload.run({"ftp.example.pl", "/logi", localDir, "sp9xyz", "tajne", "1"}),
              UploadOutcome::Completed);
    // One stored file per initial shows that the upload read from the right folder.
    EXPECT_EQ(entryNamesIn(temp / "server").size(), kInitials.size());

    const fs::path saved = fs::current_path();
    clearLocalDirectory(localDir);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), dir));
    fs::current_path(saved);
    // An empty folder shows that the clearing reached it under its converted name.
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
}  // namespace tarnwick
