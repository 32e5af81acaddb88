#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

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
// Waiting costs nothing in between. The same wait can also end when something else is ready to
// be read (the sockets of a program that listens besides), so that one loop sleeps on both.
class FileWatch {
  public:
    enum class Wake { Changed, Ready, TimedOut, Interrupted };
    using Clock = std::chrono::steady_clock;
#ifdef _WIN32
    using ReadyHandle = void*;  // an event, set while there is something to read
#else
    using ReadyHandle = int;  // a file descriptor, readable while there is something to read
#endif

    // Throws std::runtime_error when the system refuses the watch; a folder that cannot be
    // watched (missing for now) is left to the poll.
    explicit FileWatch(std::filesystem::path file,
                       std::chrono::milliseconds pollInterval = std::chrono::seconds(10));
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Waits until the file may have changed since the last wait (Changed), a handle given to
    // wakeWhenReady() is ready (Ready; it stays so until what it has is read), `until` has come
    // (TimedOut), or interrupt() was called (Interrupted; it stays so for every later wait).
    Wake wait(Clock::time_point until);

    // Makes the wait also end when `handle` is ready. The handle stays its owner's and must stay
    // open while the watch waits on it.
    void wakeWhenReady(ReadyHandle handle) {
        readyHandles_.push_back(handle);
    }

    // Makes the wait return Interrupted. Safe in a signal handler (POSIX) and from any thread.
    void interrupt();

  private:
    struct Native;  // the system's notification of the folder (file_watch_<system>.cpp)

    // Sets the folder's notification when it is not set (a missing folder leaves it to the
    // poll). The system's part.
    void watchFolder();
    enum class Notice { None, File, Ready };
    // Sleeps for up to `timeout`, until interrupt(), a ready handle (Ready) or the system's
    // notice of a change in the folder (File when the notice may concern the file). The
    // system's part.
    Notice waitForNotice(std::chrono::milliseconds timeout);

    std::filesystem::path file_;
    std::chrono::milliseconds pollInterval_;
    std::atomic<bool> interrupted_{false};
    FileSignature seen_;
    Clock::time_point nextPoll_;
    std::vector<ReadyHandle> readyHandles_;
    bool fileNoticed_ = false;  // a notice that came with a ready handle, still to be looked at
    std::unique_ptr<Native> native_;
};

}  // namespace tarnwick
