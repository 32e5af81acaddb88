// The watch of one file through its folder: the ways a logger changes a file wake it, other
// files of the folder do not, and a stop from another thread ends the wait.
#include "base/file_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Wake = FileWatch::Wake;

Wake waitAtMost(FileWatch& watch, std::chrono::milliseconds time) {
    return watch.wait(FileWatch::Clock::now() + time);
}

TEST(FileWatch, FollowsTheFileThroughItsFolder) {
    test::TempDir dir;
    const fs::path file = dir / "log.adi";
    test::writeBytes(file, "<EOH>\r\n");
    FileWatch watch(file, 1h);
    EXPECT_EQ(waitAtMost(watch, 50ms), Wake::TimedOut);

    test::writeBytes(dir / "other.adi", "x");  // another file of the folder
    EXPECT_EQ(waitAtMost(watch, 100ms), Wake::TimedOut);

    const struct {
        const char* what;
        void (*change)(const fs::path& file);
    } changes[] = {
        {"append",
         [](const fs::path& f) { test::writeBytes(f, test::readBytes(f) + "<CALL:2>K1 <EOR>"); }},
        {"save by rename",
         [](const fs::path& f) {
             test::writeBytes(f.parent_path() / "log.tmp", "<EOH>\r\n");
             fs::rename(f.parent_path() / "log.tmp", f);
         }},
        {"delete", [](const fs::path& f) { fs::remove(f); }},
        {"made again", [](const fs::path& f) { test::writeBytes(f, "<EOH>\r\n"); }},
    };
    for (const auto& c : changes) {
        c.change(file);
        EXPECT_EQ(waitAtMost(watch, 5s), Wake::Changed) << c.what;
        while (waitAtMost(watch, 50ms) == Wake::Changed) {
            // the rest of the same change's events
        }
    }
}

// A folder whose changes are not reported is looked at by the poll.
TEST(FileWatch, PollFindsAChangeOfAFileMadeLater) {
    test::TempDir dir;
    const fs::path file = dir / "later" / "log.adi";
    FileWatch watch(file, 100ms);  // the folder is missing: nothing to watch yet
    fs::create_directory(dir / "later");
    test::writeBytes(file, "<EOH>\r\n");
    EXPECT_EQ(waitAtMost(watch, 5s), Wake::Changed);
}

TEST(FileWatch, InterruptEndsTheWait) {
    test::TempDir dir;
    FileWatch watch(dir / "log.adi", 1h);
    std::thread stopper([&] {
        std::this_thread::sleep_for(50ms);
        watch.interrupt();
    });
    const auto start = FileWatch::Clock::now();
    EXPECT_EQ(waitAtMost(watch, 10s), Wake::Interrupted);
    EXPECT_LT(FileWatch::Clock::now() - start, 5s);
    stopper.join();
    EXPECT_EQ(waitAtMost(watch, 10s), Wake::Interrupted);
}

}  // namespace
}  // namespace tarnwick
