/*
 * Implements the watch on Linux with inotify for the folder and a pipe for interrupt(), both slept
 * on by one poll() call together with the caller's descriptors. The constructor sets the folder
 * watch before it takes the first signature, so that a change after that signature brings a
 * notice. Events are matched by file name, and a folder watch that has ended is marked -1 until
 * watchFolder() sets it again.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_watch.h"
#include "base/messages.h"

namespace tarnwick {

FileSignature fileSignature(const std::filesystem::path& file) {
    struct stat info {};
    // A file that cannot be examined gives the default signature, so a deletion shows as a change.
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    // The write time is in nanoseconds: 5 s and 20 ns make 5000000020. The device number is mixed
    // into the identity because inode numbers are unique only within one device.
    return {
        true, static_cast<std::uintmax_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(info.st_ino) ^ (static_cast<std::uint64_t>(info.st_dev) << 40)};
}

// Owns its descriptors. -1 marks one not opened, so the destructor also serves a constructor that
// threw halfway.
struct FileWatch::Native {
    std::string name;  // the file's name in its folder, as the events give it
    int inotify = -1;
    int watch = -1;          // the folder's watch; -1 while it could not be set
    int wake[2] = {-1, -1};  // written by interrupt()

    ~Native() {
        for (const int fd : {inotify, wake[0], wake[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Reads the pending events: whether one names the file (or the folder itself went).
    bool readEvents() {
        alignas(inotify_event) char buffer[8192];
        bool changed = false;
        for (;;) {
            const ssize_t got = ::read(inotify, buffer, sizeof buffer);
            // The descriptor does not block, so reading goes on until nothing is left; events left
            // behind would wake the next poll() again.
            if (got <= 0) {
                return changed;
            }
            for (ssize_t at = 0; at < got;) {
                // Copied out of the byte buffer rather than read through a cast pointer.
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* eventName = buffer + at + sizeof(inotify_event);
                if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
                    if ((event.mask & IN_IGNORED) != 0) {
                        watch = -1;  // set again by the next poll, once the folder is back
                    }
                    changed = true;
                } else if (event.len > 0 && name == eventName) {
                    changed = true;
                }
                // len counts the name with its padding, so a 16-byte header and a len of 32 move
                // on by 48 bytes to the next event.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            }
        }
    }
};

FileWatch::FileWatch(std::filesystem::path file, std::chrono::milliseconds pollInterval)
    : file_(std::move(file)), pollInterval_(pollInterval), native_(std::make_unique<Native>()) {
    Native& n = *native_;
    n.name = file_.filename().string();
    n.inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (n.inotify < 0 || pipe2(n.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(kCannotWatchFile + file_.string() + ": " + std::strerror(errno));
    }
    watchFolder();
    seen_ = fileSignature(file_);
    nextPoll_ = Clock::now() + pollInterval_;
}

FileWatch::~FileWatch() = default;

void FileWatch::watchFolder() {
    Native& n = *native_;
    // A watch already set is left alone; a failed attempt leaves -1, and the next poll tries
    // again.
    if (n.watch < 0) {
        // A bare file name has no parent path, so its folder is the current one.
        const std::filesystem::path folder =
            file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
        n.watch = inotify_add_watch(n.inotify, folder.c_str(),
                                    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR);
    }
}

void FileWatch::interrupt() {
    // The flag goes first, so that the loop finds it set once the byte wakes it.
    interrupted_ = true;
    const char byte = 1;
    // The byte is not read back, so later sleeps end at once too. A full pipe refuses it, but is
    // then readable already.
    [[maybe_unused]] const ssize_t ignored = ::write(native_->wake[1], &byte, 1);
}

FileWatch::Notice FileWatch::waitForNotice(std::chrono::milliseconds timeout) {
    Native& n = *native_;
    // The first two places are the watch's own, so the caller's descriptors start at index 2 in
    // the loop below.
    std::vector<pollfd> fds = {{n.inotify, POLLIN, 0}, {n.wake[0], POLLIN, 0}};
    for (const int handle : readyHandles_) {
        fds.push_back({handle, POLLIN, 0});
    }
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
    // A signal ends poll() with EINTR; that counts as no notice, and wait() then looks at
    // interrupted_ and the clock again.
    if (ready < 0 && errno != EINTR) {
        throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (ready <= 0) {
        return Notice::None;
    }
    const bool file = (fds[0].revents & POLLIN) != 0 && n.readEvents();
    for (std::size_t i = 2; i < fds.size(); ++i) {
        // Any flag counts, not only POLLIN, so that a hang-up or an error also reaches the owner
        // of the descriptor.
        if (fds[i].revents != 0) {
            // The events have been drained by now, so poll() would not report them again; the next
            // wait() finds the result here.
            fileNoticed_ = file;
            return Notice::Ready;
        }
    }
    return file ? Notice::File : Notice::None;
}

}  // namespace tarnwick
