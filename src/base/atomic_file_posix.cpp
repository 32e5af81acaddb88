#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "base/atomic_file.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// Writes and syncs, then closes; false if any of it failed.
bool writeAndClose(int fd, const std::string& bytes) {
    const bool written = writeAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

// A new, exclusively created file beside `target`; -1 when the folder does not allow one. A name
// already taken (left by a process that died) gives way to the next.
int createTempBeside(const fs::path& target, fs::path& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp =
            target.parent_path() / ("." + target.filename().string() + "." +
                                    std::to_string(::getpid()) + "." + std::to_string(counter++));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

bool replaceFileContents(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::path target = fs::absolute(path, error);
    if (error) {
        return false;
    }
    if (fs::is_symlink(target, error)) {
        target = fs::weakly_canonical(target, error);
        if (error) {
            return false;
        }
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A file without any write permission bit is refused for root too, whom access() lets by.
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 ||
                   ::access(target.c_str(), W_OK) != 0)) {
        return false;
    }

    fs::path temp;
    const int fd = createTempBeside(target, temp);
    if (fd < 0) {
        // The folder takes no new file: an existing, writable file is rewritten where it is.
        if (!exists) {
            return false;
        }
        const int inPlace = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return inPlace >= 0 && writeAndClose(inPlace, bytes);
    }
    if (exists) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    if (!writeAndClose(fd, bytes) || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The folder is not synced: after a power loss the rename may be lost, which leaves the old
    // contents, whole.
    return true;
}

}  // namespace tarnwick
