#pragma once

// The fixture of the tests of `publish --watch` and `--listen`: station slot 1 publishing a
// small ADIF file to the FTP test server, the command running in-process on a thread of its own
// and stopped by SIGINT, as Ctrl-C stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "cli/stop_signals.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "conversion/log_formats.h"
#include "tests/cli/shared_text.h"
#include "tests/support/config_folder.h"
#include "tests/support/environment.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/temp_dir.h"

namespace tarnwick::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::string qso(const std::string& call, const std::string& date = "20240312") {
    return "<CALL:" + std::to_string(call.size()) + ">" + call + " <QSO_DATE:8>" + date +
           " <BAND:3>80m <MODE:3>SSB <EOR>\r\n";
}

class PublishWatch : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root() / "logs");
        fs::create_directories(local());
        test::setEnvironmentVariable("TARNWICK_FTP_PASSWORD", "secret");
        test::setEnvironmentVariable("TARNWICK_RETRY_SECONDS", "0.2");
        ConfigValues values = loadConfiguration(configDir());
        values[slotKeyIndex(SlotRow::Host, 1)] = "127.0.0.1";
        values[slotKeyIndex(SlotRow::RemoteDir, 1)] = "/logs";
        values[slotKeyIndex(SlotRow::LocalDir, 1)] = local().string();
        values[slotKeyIndex(SlotRow::AdifPath, 1)] = adif().string();
        saveConfiguration(configDir(), values);
        writeBytes(adif(), "Log\r\n<EOH>\r\n" + qso("SP9XYZ") + qso("DL1AB"));
    }
    void TearDown() override {
        if (watch_.joinable()) {
            stopWatch();
        }
        test::unsetEnvironmentVariable("TARNWICK_FTP_PASSWORD");
        test::unsetEnvironmentVariable("TARNWICK_RETRY_SECONDS");
        test::unsetEnvironmentVariable("TARNWICK_KEEPALIVE_SECONDS");
    }

    fs::path root() const { return dir_ / "root"; }
    fs::path local() const { return dir_ / "local"; }
    fs::path adif() const { return local() / "sp9xyz.adi"; }

    void startServer(std::vector<std::string> faults = {}) {
        server_.reset();
        test::FtpServerOptions options;
        options.root = root();
        options.port = port_;
        options.faults = std::move(faults);
        server_ = std::make_unique<test::FtpTestServer>(std::move(options));
        ASSERT_TRUE(server_->running()) << server_->error();
        port_ = server_->port();
    }
    void stopServer() { server_.reset(); }

    void startWatch(std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), "--watch");
        startPublish(std::move(extra));
    }
    // `publish` of slot 1 with `extra` options, settling in 0.2 s.
    void startPublish(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {
            "publish",  "--slot", "1", "--user", "ham", "--port", std::to_string(port_),
            "--settle", "0.2"};
        args.insert(args.end(), extra.begin(), extra.end());
        watch_ = std::thread([this, args] {
            std::ostream out(&out_);
            std::ostream err(&err_);
            cli::Output output{out, err};
            exitCode_ = cli::runCommandLine(args, output);
        });
    }
    // A watch ends within 2 s of Ctrl-C (a file in flight is held 1 s by slow-stor); the bound
    // leaves room for a test machine under load, and still catches a watch that hangs on.
    static constexpr auto kEndsPromptly = 5s;

    // Sends SIGINT, as Ctrl-C does; returns the exit code and how long the watch took to end.
    std::pair<int, std::chrono::steady_clock::duration> stopWatch() {
        const auto start = std::chrono::steady_clock::now();
#ifdef _WIN32
        cli::StopSignals::deliver();  // a console's Ctrl-C does not reach a test under Wine
#else
        std::raise(SIGINT);
#endif
        watch_.join();
        return {exitCode_, std::chrono::steady_clock::now() - start};
    }
    std::vector<std::string> lines() const {
        return linesOf(out_.text());
    }

    // Waits up to 20 s for the watch's `count`-th line; returns it ("" when it did not come).
    std::string lineNumber(std::size_t count) const {
        for (auto end = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
            const auto now = lines();
            if (now.size() >= count) {
                return now[count - 1];
            }
        }
        ADD_FAILURE() << "no line " << count << " in:\n" << out_.text() << err_.text();
        return "";
    }
    // The stored files of the server's "/logs" equal the local ones made by the last publish.
    void expectServerHoldsLocal() const {
        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            EXPECT_EQ(readBytes(root() / "logs" / name), readBytes(local() / name)) << name;
        }
        EXPECT_EQ(readBytes(root() / "logs" / "stan.json"), readBytes(local() / "stan.json"));
    }
    // The commands the server took so far that begin with `start`.
    std::size_t commandsLike(const std::string& start) const {
        std::size_t count = 0;
        for (const std::string& command : server_->commands()) {
            count += command.rfind(start, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    std::size_t stores() const {
        return commandsLike("STOR ");
    }
    // Appends a QSO and waits for the watch's next line, which is returned.
    std::string appendAndWait(const std::string& call) {
        const std::size_t next = lines().size() + 1;
        writeBytes(adif(), readBytes(adif()) + qso(call));
        return lineNumber(next);
    }

    test::ConfigFolder config_;
    test::TempDir dir_;
    std::unique_ptr<test::FtpTestServer> server_;
    int port_ = 0;
    SharedText out_;
    SharedText err_;
    std::thread watch_;
    int exitCode_ = -1;
};

// The line of a publish, after its time stamp: "Opublikowano: N QSO, wysłane pliki: K z 36 ...".
inline void expectPublished(const std::string& line, int qsos, int txtFiles) {
    EXPECT_NE(line.find(" Opublikowano: " + std::to_string(qsos) +
                        " QSO, wysłane pliki: " + std::to_string(txtFiles) + " z 36 + "),
              std::string::npos)
        << line;
    // prefiksy.txt goes too when the index changed; stan.json changes with every publish.
    EXPECT_NE(line.find("stan.json, "), std::string::npos) << line;
}

}  // namespace tarnwick::test
