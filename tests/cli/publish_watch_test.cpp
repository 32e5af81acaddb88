// `publish --watch` and `--changed-only` against the FTP test server: the watch runs in-process
// on a thread of its own and is stopped by SIGINT, as Ctrl-C stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "publish/upload.h"
#include "tests/cli/run_cli.h"
#include "tests/cli/watch_fixture.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::expectPublished;
using test::linesOf;
using test::PublishWatch;
using test::qso;
using test::readBytes;
using test::writeBytes;

// What a logger does to its file: appends in pieces, an export that rewrites it, a save by
// rename, a cut to fewer QSOs, a delete and a new file. Each publishes what the file then holds,
// with only the changed TXT files and stan.json.
TEST_F(PublishWatch, FollowsTheWaysALoggerWrites) {
    startServer();
    startWatch();
    expectPublished(lineNumber(1), 2, 36);
    expectServerHoldsLocal();

    // A record written in pieces: the first piece alone publishes nothing.
    std::string adifText = readBytes(adif());
    writeBytes(adif(), adifText + "<CALL:5>SP1AA <QSO_DATE:8>20240313");
    std::this_thread::sleep_for(300ms);
    writeBytes(adif(),
               adifText + "<CALL:5>SP1AA <QSO_DATE:8>20240313 <BAND:3>40m <MODE:2>CW <EOR>\r\n");
    expectPublished(lineNumber(2), 3, 1);
    EXPECT_EQ(lines().size(), 2u);
    expectServerHoldsLocal();
    EXPECT_NE(readBytes(root() / "logs" / "stan.json").find("\"qsos\":3,\"newest\":\"2024-03-13\""),
              std::string::npos);

    // A save by rename of a rewritten log.
    writeBytes(local() / "new.adi", "<EOH>\r\n" + qso("SP1AA") + qso("OK1XY") + qso("SP9XYZ"));
    fs::rename(local() / "new.adi", adif());
    expectPublished(lineNumber(3), 3, 3);  // D.TXT, O.TXT and S.TXT changed
    expectServerHoldsLocal();

    // Cut to one QSO: the files that become empty are stored empty.
    writeBytes(adif(), "<EOH>\r\n" + qso("SP1AA"));
    expectPublished(lineNumber(4), 1, 2);
    EXPECT_EQ(readBytes(root() / "logs" / "O.TXT"), "");
    expectServerHoldsLocal();

    // Deleted, then made again: a missing file is never published as an empty log.
    fs::remove(adif());
    std::this_thread::sleep_for(600ms);
    writeBytes(adif(), "<EOH>\r\n" + qso("SP1AA") + qso("G4ABC"));
    std::string line;
    for (std::size_t n = 5; (line = lineNumber(n)).find("Brak pliku ADIF") != std::string::npos;
         ++n) {
    }
    expectPublished(line, 2, 1);
    expectServerHoldsLocal();
    for (const std::string& l : lines()) {
        EXPECT_EQ(l.find(" 0 QSO"), std::string::npos) << l;
    }

    const auto [exitCode, took] = stopWatch();
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(took, kEndsPromptly);
    EXPECT_NE(lines().back().find(" Koniec obserwacji"), std::string::npos);
}

// The server ends during a store: the watch says when it tries again, keeps trying, and
// completes once the server is back.
TEST_F(PublishWatch, ServerStoppedDuringAStore) {
    startServer();
    startWatch();
    expectPublished(lineNumber(1), 2, 36);
    const std::string oldFile = readBytes(root() / "logs" / "Q.TXT");

    startServer({"exit-stor:Q.TXT", "exit-stor:" + std::string(kUploadTempName)});
    writeBytes(adif(), readBytes(adif()) + qso("Q1ABC"));
    const std::string failed = lineNumber(2);
    EXPECT_NE(failed.find(" Błąd wysyłki: "), std::string::npos) << failed;
    EXPECT_NE(failed.find("; ponowna próba o "), std::string::npos) << failed;
    // Stored under the temporary name: the real one is still whole.
    EXPECT_EQ(readBytes(root() / "logs" / "Q.TXT"), oldFile);

    std::this_thread::sleep_for(500ms);  // a retry or two against no server
    startServer();
    std::string line;
    for (std::size_t n = 3; (line = lineNumber(n)).find(" Błąd wysyłki: ") != std::string::npos;
         ++n) {
    }
    expectPublished(line, 3, 1);
    expectServerHoldsLocal();
    EXPECT_EQ(stopWatch().first, 0);
}

// One login for the whole watch: each publish after the first stores at once, on the connection
// the first one opened.
TEST_F(PublishWatch, OneLoginForAllPublishes) {
    startServer();
    startWatch();
    expectPublished(lineNumber(1), 2, 36);
    expectPublished(appendAndWait("SP2BB"), 3, 1);
    expectPublished(appendAndWait("SP3CC"), 4, 1);
    expectServerHoldsLocal();
    EXPECT_EQ(commandsLike("USER "), 1u);
    EXPECT_EQ(commandsLike("CWD "), 1u);
    EXPECT_EQ(commandsLike("QUIT"), 0u);
    EXPECT_EQ(stopWatch().first, 0);
    EXPECT_EQ(commandsLike("QUIT"), 1u);
}

// The kept connection is gone by the next publish: closed by the server as idle, the server
// restarted, a keep-alive left unanswered. The publish opens it anew and succeeds, with no
// failure line.
TEST_F(PublishWatch, ConnectionGoneBetweenPublishesIsOpenedAnew) {
    struct Case {
        std::string name;
        std::vector<std::string> faults;
        std::function<void()> between;
    };
    const std::vector<Case> cases = {
        {"closed as idle", {"idle-timeout:0.5"}, [] { std::this_thread::sleep_for(1s); }},
        {"server restarted",
         {},
         [this] {
             stopServer();
             startServer();
         }},
        {"keep-alive unanswered",
         {"ignore-noop"},
         [this] {
             for (auto end = std::chrono::steady_clock::now() + 5s;
                  commandsLike("NOOP") == 0 && std::chrono::steady_clock::now() < end;
                  std::this_thread::sleep_for(20ms)) {
             }
             std::this_thread::sleep_for(500ms);  // the reply waited for in vain
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out_.clear();
        if (c.faults == std::vector<std::string>{"ignore-noop"}) {
            test::setEnvironmentVariable("TARNWICK_KEEPALIVE_SECONDS", "0.3");
        }
        startServer(c.faults);
        startWatch();
        EXPECT_NE(lineNumber(1).find(" Opublikowano: "), std::string::npos);
        c.between();
        const std::string line = appendAndWait("SP" + std::to_string(lines().size()) + "ZZ");
        EXPECT_NE(line.find(" Opublikowano: "), std::string::npos) << line;
        expectServerHoldsLocal();
        EXPECT_EQ(stopWatch().first, 0);
        test::unsetEnvironmentVariable("TARNWICK_KEEPALIVE_SECONDS");
    }
}

// A store refused for want of space: the old file stays whole, the temporary one is removed,
// the failure line says the server's disk is full, and the watch retries on the same
// connection until the server has room again.
TEST_F(PublishWatch, ServerDiskFullKeepsTheOldFileAndRetries) {
#ifdef _WIN32
    GTEST_SKIP() << "the test FTP server runs on the build machine, which does not see the "
                    "flag file by the name Wine gives it";
#endif
    const fs::path full = dir_ / "disk-full";
    startServer({"disk-full-while:" + full.string()});
    startWatch();
    expectPublished(lineNumber(1), 2, 36);
    const std::string oldFile = readBytes(root() / "logs" / "Q.TXT");

    writeBytes(full, "");
    const std::string failed = appendAndWait("Q1ABC");
    EXPECT_NE(failed.find(" Błąd wysyłki: Brak miejsca na dysku serwera przy wysyłaniu Q.TXT: "
                          "552 Disk full: tarnwick-upload.tmp not stored."),
              std::string::npos)
        << failed;
    EXPECT_NE(failed.find("; ponowna próba o "), std::string::npos) << failed;
    EXPECT_EQ(readBytes(root() / "logs" / "Q.TXT"), oldFile);
    EXPECT_FALSE(fs::exists(root() / "logs" / kUploadTempName));

    fs::remove(full);
    std::string line;
    for (std::size_t n = 3; (line = lineNumber(n)).find(" Błąd wysyłki: ") != std::string::npos;
         ++n) {
    }
    expectPublished(line, 3, 1);
    expectServerHoldsLocal();
    EXPECT_EQ(commandsLike("USER "), 1u);
    EXPECT_EQ(stopWatch().first, 0);
}

// A server without rename gets the files under their real names; the publish line says so once.
TEST_F(PublishWatch, RenameRefused) {
    startServer({"refuse-rename"});
    startWatch();
    const std::string first = lineNumber(1);
    expectPublished(first, 2, 36);
    EXPECT_NE(first.find("(serwer nie zmienia nazw plików: wysłane wprost pod właściwymi nazwami)"),
              std::string::npos);
    writeBytes(adif(), readBytes(adif()) + qso("SP2BB"));
    const std::string second = lineNumber(2);
    expectPublished(second, 3, 1);
    EXPECT_EQ(second.find("nie zmienia nazw"), std::string::npos);
    expectServerHoldsLocal();
    EXPECT_EQ(stopWatch().first, 0);
}

// SIGINT in the middle of a store: the file in flight is finished, no other is begun, and the
// watch ends with 0 within 2 s.
TEST_F(PublishWatch, SigintDuringAStore) {
    startServer({"slow-stor:" + std::string(kUploadTempName)});
    startWatch();
    for (auto end = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < end && stores() < 6; std::this_thread::sleep_for(5ms)) {
    }
    ASSERT_GE(stores(), 6u);
    const auto [exitCode, took] = stopWatch();
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(took, kEndsPromptly);
    EXPECT_LE(stores(), 7u);
    for (const auto& entry : fs::directory_iterator(root() / "logs")) {
        const std::string name = entry.path().filename().string();
        if (name != kUploadTempName) {
            EXPECT_EQ(readBytes(entry.path()), readBytes(local() / name)) << name;
        }
    }
}

TEST_F(PublishWatch, RefusedLoginEndsTheWatchWithTheUploadLog) {
    startServer({"refuse-login"});
    startWatch();
    watch_.join();
    EXPECT_EQ(exitCode_, 2);
    EXPECT_EQ(err_.text(), "530 Login refused.\n");
    const auto out = lines();
    ASSERT_EQ(out.size(), 5u) << out_.text();
    EXPECT_EQ(out[0].substr(19), " Start..");
    EXPECT_EQ(out[3].substr(19), " Brak połączenia..");
    EXPECT_EQ(out[4].substr(19), " Koniec obserwacji: serwer odrzucił logowanie");
}

// A changed-only upload after a full one stores nothing; the full one keeps its 76 lines.
TEST_F(PublishWatch, ChangedOnlyAfterAFullUploadStoresNothing) {
    startServer();
    const std::vector<std::string> publish = {
        "publish", "--slot", "1", "--user", "ham", "--port", std::to_string(port_)};
    const test::ProcessResult full = test::runCli(publish);
    ASSERT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(linesOf(full.out).size(), 3u + 76u);
    EXPECT_FALSE(fs::exists(root() / "logs" / "stan.json"));  // made, stored only on request
    EXPECT_TRUE(fs::exists(local() / "stan.json"));
    EXPECT_EQ(stores(), 36u);

    const test::ProcessResult again =
        test::runCli({"upload", "--host", "127.0.0.1", "--remote-dir", "/logs", "--local-dir",
                      (local() / "").string(), "--user", "ham", "--port", std::to_string(port_),
                      "--changed-only"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Only prefiksy.txt and stan.json, which the full upload did not store.
    EXPECT_EQ(readBytes(root() / "logs" / "stan.json"), readBytes(local() / "stan.json"));
    const std::size_t before = stores();
    EXPECT_EQ(before, 38u);
    const test::ProcessResult nothing =
        test::runCli({"upload", "--host", "127.0.0.1", "--remote-dir", "/logs", "--local-dir",
                      (local() / "").string(), "--user", "ham", "--port", std::to_string(port_),
                      "--changed-only"});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_EQ(stores(), before);
    EXPECT_EQ(linesOf(nothing.out).size(), 4u) << nothing.out;
}

}  // namespace
}  // namespace tarnwick
