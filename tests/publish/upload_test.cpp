/*
 * Runs Upload against an FTP server on this machine that can be told to fail at a chosen point,
 * and compares what the view was shown, line by line, with an expected log. A typical test starts
 * the server, writes local files, runs one request, then looks at the shown lines, the files
 * stored and the commands the server received. start() has to come before request(), because it
 * sets the port that the request copies. An error thrown by the upload becomes the last shown
 * line, so its place in the order is tested along with its text.
 */
#include "publish/upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "conversion/log_formats.h"
#include "tests/publish/ftp_fixture.h"
#include "tests/publish/recording_view.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::RecordingView;
using test::writeBytes;
using Lines = std::vector<std::string>;

// Two opening lines, two for each initial and two closing lines: with 36 initials that is 2 + 72 +
// 2 = 76. brokenUploadLog() computes its indexes from this layout, so a line added here shifts
// them too.
Lines completeUploadLog(const std::string& remoteDir) {
    Lines lines = {" Start..", " Zmiana katalogu na " + remoteDir};
    for (const char initial : kInitials) {
        lines.push_back(" Wysyłam plik.. \"" + txtFileName(initial) + "\"");
        lines.push_back(" Wysłany..");
    }
    lines.push_back(" KONIEC wysyłania..");
    lines.push_back(" ROZŁĄCZONY.. !!");
    return lines;
}

// The log of an upload that stored `stored` files, failed on the next, then disconnected.
Lines brokenUploadLog(int stored, bool failedFileBegun) {
    Lines lines = completeUploadLog("/logs");
    // Keeps the two opening lines and the pairs of the files stored: stored = 5 leaves 12 lines,
    // ending with the pair of the fifth file.
    lines.resize(2 + 2 * stored);
    if (failedFileBegun) {
        // Index 2 + 2 * stored is the line that names the failed file: for stored = 3 it is index
        // 8, the line for 3.TXT. The line after it is expected even though the transfer broke,
        // since the log closes a file it has begun.
        lines.push_back(completeUploadLog("/logs")[2 + 2 * stored]);
        lines.push_back(" Wysłany..");
    }
    lines.push_back(" KONIEC wysyłania..");
    lines.push_back(" ROZŁĄCZONY.. !!");
    return lines;
}

// The names in the order of kInitials, which is the order of uploading. Tests compare the whole
// list with storedNames(), so a file too many fails as surely as one missing.
Lines namesUpTo(int count) {
    Lines names;
    for (const char initial : kInitials.substr(0, count)) {
        names.push_back(txtFileName(initial));
    }
    return names;
}

class UploadTest : public test::FtpFixture {
  protected:
    // The values are positional: host, remote directory, local directory, user, password, mode,
    // port. port_ is copied at the call, so a request built before start() would carry the old
    // port.
    UploadRequest request(const std::string& mode = "1") const {
        return {"127.0.0.1", "/logs", localPrefix(), "ham", "secret", mode, port_};
    }
    // May be called again within a test to get a server with other faults; the port is read anew
    // each time.
    void start(std::vector<std::string> faults = {}) {
        startServer(std::move(faults));
        port_ = server().port();
    }
    // Runs the upload; the error it throws is recorded as "error: <text>" after what it showed.
    std::optional<UploadOutcome> run(const UploadRequest& r) {
        try {
            return upload_.run(r);
        } catch (const std::runtime_error& e) {
            // Added after the upload has unwound, so it follows the closing lines and "finished".
            // Only runtime_error and its subclasses are turned into a line; another exception type
            // fails the test by itself.
            view_.shown.push_back(std::string("error: ") + e.what());
            return std::nullopt;
        }
    }
    // Checks the last line and removes it, so that the rest can be compared as a plain log. It
    // changes view_.shown and is therefore good for one call per run. The second emptiness check
    // is needed because EXPECT_FALSE does not stop the function before back().
    Lines shownWithout(const std::string& last) {
        EXPECT_FALSE(view_.shown.empty());
        if (!view_.shown.empty()) {
            EXPECT_EQ(view_.shown.back(), last);
            view_.shown.pop_back();
        }
        return view_.shown;
    }

    // Used as it stands only where no server is started and the request is refused before
    // connecting.
    int port_ = 21;
    std::unique_ptr<FtpClient> client_ = makeFtpClient();
    RecordingView view_;
    // Built from *client_ and view_, so it must stay declared after both: members are initialized
    // in order of declaration.
    Upload upload_{*client_, view_};
};

TEST_F(UploadTest, FullUploadLogs76LinesStoresAll) {
    start();
    writeTxtFiles("Q.TXT");  // an empty file is stored all the same
    EXPECT_EQ(run(request()), UploadOutcome::Completed);
    Lines expected = completeUploadLog("/logs");
    // A literal number, so that a change of kInitials or of the helper cannot pass unnoticed by
    // altering both sides of the comparison below.
    EXPECT_EQ(expected.size(), 76u);
    expected.push_back("finished");
    EXPECT_EQ(view_.shown, expected);

    EXPECT_EQ(storedNames(), namesUpTo(36));
    for (const std::string& name : namesUpTo(36)) {
        EXPECT_EQ(readBytes(remoteDir() / name), name == "Q.TXT" ? "" : contentOf(name)) << name;
    }
    const auto commands = server().commands();
    // A single login shows that the 36 files went over one control connection rather than one
    // each.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "USER ham"), 1);
    EXPECT_EQ(commands.back(), "QUIT");
}

// The mode is compared as exact text: "1" gives passive transfers, while an empty text, another
// digit or a "1" with a space beside it gives active ones.
TEST_F(UploadTest, OnlyTheModeTextOneIsPassive) {
    start();
    writeTxtFiles();
    for (const std::string mode : {"1", "0", "", "2", " 1", "1 "}) {
        // The server's command list grows over the runs of this loop, so counting starts from
        // where the previous run ended.
        const std::size_t before = server().commands().size();
        EXPECT_EQ(run(request(mode)), UploadOutcome::Completed) << '"' << mode << '"';
        // The server's account of the run may come a moment after the client's last reply
        // (under Wine it passes a relay): the run is whole once its QUIT is there.
        auto commands = server().commands();
        // Waits at most 100 times 50 ms, about five seconds. If QUIT never arrives the loop still
        // ends, and the counts below are made on what is there.
        for (int wait = 0; wait < 100 && std::find(commands.begin() + before, commands.end(),
                                                   "QUIT") == commands.end();
             ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            commands = server().commands();
        }
        const auto count = [&](const std::string& verb) {
            // rfind with position 0 matches only at the start, which finds a verb whether or not
            // arguments follow it.
            return std::count_if(commands.begin() + before, commands.end(),
                                 [&](const std::string& c) { return c.rfind(verb, 0) == 0; });
        };
        // The client may use the extended or the older command, so the two are added up. One data
        // connection per file makes 36 of the expected kind and none of the other.
        EXPECT_EQ(count("EPSV") + count("PASV"), mode == "1" ? 36 : 0) << '"' << mode << '"';
        EXPECT_EQ(count("EPRT") + count("PORT"), mode == "1" ? 0 : 36) << '"' << mode << '"';
    }
}

TEST_F(UploadTest, EmptyRequiredFieldRefusedFirst) {
    // The stale line must be gone afterwards: a run clears the view before it shows its own first
    // line.
    view_.shown = {"an earlier upload's line"};
    // One field is emptied at a time in a fresh request, so each is proved to be required by
    // itself. No server is running; the refusal comes before any connection, and neither closing
    // lines nor "finished" are shown.
    for (std::string UploadRequest::*field :
         {&UploadRequest::password, &UploadRequest::user, &UploadRequest::host,
          &UploadRequest::remoteDir, &UploadRequest::localDir}) {
        UploadRequest r = request();
        r.*field = "";
        EXPECT_EQ(run(r), UploadOutcome::MissingFields);
        EXPECT_EQ(view_.shown, (Lines{" Start..", std::string("notice: ") + kUploadFieldsMissing}));
    }
}

TEST_F(UploadTest, BlankFieldsPassUnchanged) {
    start();
    UploadRequest r = request();
    r.remoteDir = " ";
    EXPECT_EQ(run(r), std::nullopt);  // the server knows no directory " "
    EXPECT_EQ(shownWithout("error: 550 No such file or directory."),
              (Lines{" Start..", " KONIEC wysyłania..", " ROZŁĄCZONY.. !!", "finished"}));
    const auto commands = server().commands();
    // "CWD " followed by the directory " " makes two spaces, which shows that the name was sent
    // untrimmed.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "CWD  "), commands.end());
}

TEST_F(UploadTest, UnreachableServerLogsNoConnection) {
    // No connection was opened here, so the log has no closing lines, unlike the refused logins in
    // the next test.
    port_ = test::closedPort();
    EXPECT_EQ(run(request()), UploadOutcome::NoConnection);
    EXPECT_EQ(view_.shown, (Lines{" Start..", " Brak połączenia..", "finished"}));
    EXPECT_NE(upload_.connectionError(), "");
}

// A connection that was open is closed first: a refused login, a refused greeting and a
// greeting that is no FTP reply at all.
TEST_F(UploadTest, RefusedLoginLogsCloseFirst) {
    for (const auto& [fault, error] : std::vector<std::pair<std::string, std::string>>{
             {"refuse-login", "530 Login refused."},
             {"refuse-greeting", "421 Service not available."},
             {"not-ftp-greeting", "Not an FTP server: SSH-2.0-OpenSSH_9.2"}}) {
        // A new server for each fault. The expected log is the same in each round and starts anew,
        // because run() clears the view; only connectionError() tells the cases apart.
        start({fault});
        EXPECT_EQ(run(request()), UploadOutcome::NoConnection) << fault;
        EXPECT_EQ(view_.shown, (Lines{" Start..", " KONIEC wysyłania..", " ROZŁĄCZONY.. !!",
                                      " Brak połączenia..", "finished"}))
            << fault;
        EXPECT_EQ(upload_.connectionError(), error);
    }
}

TEST_F(UploadTest, RefusedDirectoryGivesReply) {
    start({"refuse-cwd"});
    // The files are there, so that nothing but the refused directory can stop the upload. The line
    // about the directory is absent from the log because it is shown only after the server has
    // agreed.
    writeTxtFiles();
    EXPECT_EQ(run(request()), std::nullopt);
    EXPECT_EQ(shownWithout("error: 550 No access to this directory."),
              (Lines{" Start..", " KONIEC wysyłania..", " ROZŁĄCZONY.. !!", "finished"}));
    EXPECT_TRUE(storedNames().empty());
}

TEST_F(UploadTest, MissingFirstFileIsANotice) {
    start();
    // No TXT file was written, so the first one is missing with either prefix. That is an ordinary
    // outcome with a notice shown before the disconnect, whereas a file missing later throws.
    for (const std::string& prefix : {localPrefix(), local().string()}) {  // without separator
        UploadRequest r = request();
        r.localDir = prefix;
        EXPECT_EQ(run(r), UploadOutcome::NoTxtFiles);
        EXPECT_EQ(view_.shown, (Lines{" Start..", " Zmiana katalogu na /logs",
                                      std::string("notice: ") + kNoTxtFilesToUpload,
                                      " KONIEC wysyłania..", " ROZŁĄCZONY.. !!", "finished"}));
    }
    EXPECT_TRUE(storedNames().empty());
}

TEST_F(UploadTest, MissingLaterFileStopsUpload) {
    start();
    writeTxtFiles();
    std::filesystem::remove(local() / "5.TXT");
    EXPECT_EQ(run(request()), std::nullopt);
    const Lines shown = view_.shown;
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find('"' + (local() / "5.TXT").string() + '"'), std::string::npos);
    // The failed file has no line of its own: the upload finds it missing before announcing it.
    // The last shown line, the error, is left out of the range; the ASSERT above keeps end() - 1
    // valid.
    EXPECT_EQ(Lines(shown.begin(), shown.end() - 1), [] {
        Lines lines = brokenUploadLog(5, false);
        lines.push_back("finished");
        return lines;
    }());
    EXPECT_EQ(storedNames(), namesUpTo(5));
}

TEST_F(UploadTest, RefusedStoreStopsTheUpload) {
    start({"refuse-stor:7.TXT"});
    writeTxtFiles();
    EXPECT_EQ(run(request("0")), std::nullopt);
    // A refused STOR leaves no line for 7.TXT, as nothing of it was sent; a transfer broken midway
    // does leave its pair of lines.
    Lines expected = brokenUploadLog(7, false);
    expected.push_back("finished");
    EXPECT_EQ(shownWithout("error: 553 Storing 7.TXT refused."), expected);
    EXPECT_EQ(storedNames(), namesUpTo(7));
    // What failed, for a caller that names it.
    EXPECT_EQ(upload_.report().failedFile, "7.TXT");
    EXPECT_EQ(upload_.report().storeError, "553 Storing 7.TXT refused.");
    EXPECT_EQ(upload_.report().storeReplyCode, 553);
    // The server answered with a reply, so the control connection was still there and the failure
    // belongs to the file alone.
    EXPECT_FALSE(upload_.report().connectionLost);
}

TEST_F(UploadTest, BrokenTransferStopsUpload) {
    start({"break-stor:3.TXT"});
    writeTxtFiles();
    // 8 << 20 is 8,388,608 bytes, large enough that the transfer is still under way when the
    // server breaks it. A few bytes could be sent whole before the client noticed anything.
    writeBytes(local() / "3.TXT", std::string(8 << 20, '3'));
    EXPECT_EQ(run(request()), std::nullopt);
    // The error is the server's 426 or the failed send, whichever the client meets first.
    ASSERT_FALSE(view_.shown.empty());
    EXPECT_EQ(view_.shown.back().rfind("error: ", 0), 0u);
    view_.shown.pop_back();
    Lines expected = brokenUploadLog(3, true);
    expected.push_back("finished");
    EXPECT_EQ(view_.shown, expected);
    for (const std::string& name : namesUpTo(3)) {
        EXPECT_EQ(readBytes(remoteDir() / name), contentOf(name));
    }
    // The part that arrived stays on the server, shorter than the source; the files before it are
    // complete.
    EXPECT_LT(std::filesystem::file_size(remoteDir() / "3.TXT"), 8u << 20);
    // A store broken off, not a lost connection, whichever the client met first.
    EXPECT_EQ(upload_.report().failedFile, "3.TXT");
    EXPECT_FALSE(upload_.report().connectionLost);
}

TEST(UploadTimeStamp, DateAndTimeOfDayWithSeconds) {
    // regex_match must cover the whole text, so anything before or after the 19 characters fails.
    // Only the shape is tested, not whether the date exists.
    EXPECT_TRUE(
        std::regex_match(uploadTimeStamp(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
}

}  // namespace
}  // namespace tarnwick
