#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace tarnwick {

// What tells one state of a file from another without reading it: whether it exists, its size,
// its last write time and (where the system has one) its identity, which a file saved by
// writing a new file and renaming it over the old one changes.
struct FileSignature {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t writeTime = 0;  // in the system's own units
    std::uint64_t identity = 0;

    bool operator==(const FileSignature&) const = default;
};

FileSignature fileSignature(const std::filesystem::path& file);

// Watches one file through its folder, so that a file replaced by a rename, deleted or made
// again is followed: the system's change notification of the folder (inotify on Linux, a change
// notification on Windows) wakes the wait at once, and the file is looked at every
// `pollInterval` besides, for folders whose changes the system does not report (network shares).
// Waiting costs nothing in between.
class FileWatch {
  public:
    enum class Wake { Changed, TimedOut, Interrupted };
    using Clock = std::chrono::steady_clock;

    // Throws std::runtime_error when the system refuses the watch; a folder that cannot be
    // watched (missing for now) is left to the poll.
    explicit FileWatch(std::filesystem::path file,
                       std::chrono::milliseconds pollInterval = std::chrono::seconds(10));
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Waits until the file may have changed since the last wait (Changed), `until` has come
    // (TimedOut), or interrupt() was called (Interrupted; it stays so for every later wait).
    Wake wait(Clock::time_point until);

    // Makes the wait return Interrupted. Safe in a signal handler (POSIX) and from any thread.
    void interrupt();

  private:
    struct Native;  // the system's notification of the folder (file_watch_<system>.cpp)

    // Sets the folder's notification when it is not set (a missing folder leaves it to the
    // poll). The system's part.
    void watchFolder();
    // Sleeps for up to `timeout`, until interrupt() or the system's notice of a change in the
    // folder; true when the notice may concern the file. The system's part.
    bool waitForNotice(std::chrono::milliseconds timeout);

    std::filesystem::path file_;
    std::chrono::milliseconds pollInterval_;
    std::atomic<bool> interrupted_{false};
    FileSignature seen_;
    Clock::time_point nextPoll_;
    std::unique_ptr<Native> native_;
};

}  // namespace tarnwick
