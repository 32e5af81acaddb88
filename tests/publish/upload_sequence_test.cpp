// The upload sequence through the client interface, with a client whose server is a folder:
// what the log shows and what is stored, for each way an upload ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "conversion/log_formats.h"
#include "publish/upload.h"
#include "tests/publish/folder_ftp_client.h"
#include "tests/publish/recording_view.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The lines of an upload that stored `stored` files and ended with `ending`.
Lines uploadLog(int stored, const Lines& ending) {
    Lines lines = {" Start..", " Zmiana katalogu na /logi"};
    for (const char initial : kInitials.substr(0, stored)) {
        lines.push_back(" Wysyłam plik.. \"" + txtFileName(initial) + "\"");
        lines.push_back(" Wysłany..");
    }
    lines.insert(lines.end(), ending.begin(), ending.end());
    return lines;
}
const Lines kClosed = {" KONIEC wysyłania..", " ROZŁĄCZONY.. !!", "finished"};

// Uploads the 36 TXT files of a fresh local folder (less `missing`) through a client with
// `fault`; returns what the view showed (the error thrown last, as "error: <text>") and how
// many files reached the server.
struct Outcome {
    Lines shown;
    std::size_t stored = 0;
};
Outcome upload(const std::string& fault, const std::string& missing = "",
               const std::string& separator = std::string(1, fs::path::preferred_separator)) {
    test::TempDir dir;
    fs::create_directory(dir / "server");
    fs::create_directory(dir / "local");
    for (const char initial : kInitials) {
        if (txtFileName(initial) != missing) {
            test::writeBytes(dir / "local" / txtFileName(initial), txtFileName(initial));
        }
    }
    test::FolderFtpClient client(dir / "server", fault);
    test::RecordingView view;
    Upload sequence(client, view);
    const UploadRequest request{"ftp.example.pl", "/logi", (dir / "local").string() + separator,
                                "sp9xyz",         "tajne", "1"};
    try {
        sequence.run(request);
    } catch (const std::runtime_error& e) {
        view.shown.push_back(std::string("error: ") + e.what());
    }
    Outcome run{view.shown, test::entryNamesIn(dir / "server").size()};
    if (missing == "5.TXT") {  // the error names the missing file with its full path
        const std::string named = fileErrorMessage((dir / "local" / missing).string(), ENOENT);
        EXPECT_EQ(run.shown.back(), "error: " + named);
        run.shown.back() = "error: (missing 5.TXT)";
    }
    EXPECT_FALSE(client.connected()) << fault;
    return run;
}

TEST(UploadSequence, LogAndStoredFilesForEachEnding) {
    const struct {
        const char* what;
        std::string fault;
        std::string missing;
        Lines shown;
        std::size_t stored;
    } cases[] = {
        {"complete", "", "", uploadLog(36, kClosed), 36},
        {"unreachable", "unreachable", "", {" Start..", " Brak połączenia..", "finished"}, 0},
        {"login refused",
         "refuse-login",
         "",
         {" Start..", " KONIEC wysyłania..", " ROZŁĄCZONY.. !!", " Brak połączenia..", "finished"},
         0},
        {"directory refused",
         "refuse-cwd",
         "",
         {" Start..", " KONIEC wysyłania..", " ROZŁĄCZONY.. !!", "finished",
          "error: 550 No access to this directory."},
         0},
        {"no 0.TXT", "", "0.TXT",
         uploadLog(0, {std::string("notice: ") + kNoTxtFilesToUpload, kClosed[0], kClosed[1],
                       kClosed[2]}),
         0},
        {"a later file missing", "", "5.TXT",
         uploadLog(5, {kClosed[0], kClosed[1], kClosed[2], "error: (missing 5.TXT)"}), 5},
        {"store refused", "refuse-stor:7.TXT", "",
         uploadLog(7, {kClosed[0], kClosed[1], kClosed[2], "error: 553 Storing 7.TXT refused."}),
         7},
    };
    for (const auto& c : cases) {
        const Outcome run = upload(c.fault, c.missing);
        EXPECT_EQ(run.shown, c.shown) << c.what;
        EXPECT_EQ(run.stored, c.stored) << c.what;
    }
}

// The local directory is a prefix: without a separator at its end it names other files.
TEST(UploadSequence, LocalDirectoryWithoutSeparatorFindsNoFiles) {
    EXPECT_EQ(upload("", "", "").shown, uploadLog(0, {std::string("notice: ") + kNoTxtFilesToUpload,
                                                      kClosed[0], kClosed[1], kClosed[2]}));
}

}  // namespace
}  // namespace tarnwick
