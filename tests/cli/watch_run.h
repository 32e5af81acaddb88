#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "tests/cli/shared_text.h"

namespace tarnwick::test {

// `tarnwick-cli publish --watch` run in-process on a thread of its own, its output kept, and
// stopped by SIGINT as Ctrl-C stops it.
class WatchRun {
  public:
    explicit WatchRun(std::vector<std::string> args) {
        thread_ = std::thread([this, args] {
            std::ostream out(&out_);
            std::ostream err(&err_);
            cli::Output output{out, err};
            exitCode_ = cli::runCommandLine(args, output);
        });
    }
    ~WatchRun() {
        if (thread_.joinable()) {
            stop();
        }
    }
    WatchRun(const WatchRun&) = delete;
    WatchRun& operator=(const WatchRun&) = delete;

    // Waits up to 30 s for the watch's `count`-th line of output; "" when it did not come.
    std::string line(std::size_t count) const {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
            const std::vector<std::string> now = lines();
            if (now.size() >= count) {
                return now[count - 1];
            }
        }
        ADD_FAILURE() << "no line " << count << " in:\n" << out_.text() << err_.text();
        return "";
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream in(out_.text());
        for (std::string l; std::getline(in, l);) {
            all.push_back(l);
        }
        return all;
    }
    // Sends SIGINT; returns the watch's exit code.
    int stop() {
        std::raise(SIGINT);
        thread_.join();
        return exitCode_;
    }

  private:
    SharedText out_;
    SharedText err_;
    std::thread thread_;
    int exitCode_ = -1;
};

}  // namespace tarnwick::test
