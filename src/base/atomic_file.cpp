#include "base/atomic_file.h"

#include <atomic>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tarnwick {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

// A new file beside `target`, opened for writing; INVALID_HANDLE_VALUE when the folder does not
// allow one. A name already taken (left by a process that died) gives way to the next.
HANDLE createTempBeside(const fs::path& target, fs::path& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target;
        temp += L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(counter++) +
                L".new";
        const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Writes, flushes to the disk, then closes; false if any of it failed.
bool writeAndClose(HANDLE file, const std::string& bytes) {
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD wrote = 0;
        written = WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) && wrote == chunk;
        done += wrote;
    }
    written = written && FlushFileBuffers(file);
    return CloseHandle(file) && written;
}

}  // namespace

bool replaceFileContents(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    const fs::path target = fs::absolute(path, error);
    if (error) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return false;
    }

    fs::path temp;
    const HANDLE file = createTempBeside(target, temp);
    if (file == INVALID_HANDLE_VALUE) {
        // The folder takes no new file: an existing, writable file is rewritten where it is.
        if (!exists) {
            return false;
        }
        const HANDLE inPlace = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr,
                                           TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return inPlace != INVALID_HANDLE_VALUE && writeAndClose(inPlace, bytes);
    }
    // ReplaceFileW keeps the old file's attributes (hidden, archive), its security and its
    // creation time; a new file is moved into place.
    const bool replaced =
        writeAndClose(file, bytes) &&
        (exists ? ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                : MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH));
    if (!replaced) {
        DeleteFileW(temp.c_str());
    } else if (exists) {
        SetFileAttributesW(target.c_str(), attributes);  // Wine's ReplaceFileW does not keep them
    }
    return replaced;
}

#else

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

#endif

}  // namespace tarnwick
