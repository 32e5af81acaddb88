#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "base/file_io.h"
#include "base/file_watch.h"

namespace tarnwick {

FileSignature fileSignature(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {};
    }
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    // A file saved by a rename over the old one gets a new creation time.
    return {true, join(data.nFileSizeHigh, data.nFileSizeLow),
            static_cast<std::int64_t>(
                join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)),
            join(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime)};
}

struct FileWatch::Native {
    std::filesystem::path file;
    std::chrono::milliseconds pollInterval;
    HANDLE change = INVALID_HANDLE_VALUE;  // the folder's change notification, while it is set
    HANDLE wake = nullptr;                 // set by interrupt()
    std::atomic<bool> interrupted{false};
    FileSignature seen;
    Clock::time_point nextPoll;

    void watchFolder() {
        if (change == INVALID_HANDLE_VALUE) {
            const std::filesystem::path folder =
                file.has_parent_path() ? file.parent_path() : std::filesystem::path(L".");
            change = FindFirstChangeNotificationW(
                folder.c_str(), FALSE,
                FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                    FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES);
        }
    }
};

FileWatch::FileWatch(std::filesystem::path file, std::chrono::milliseconds pollInterval)
    : native_(std::make_unique<Native>()) {
    Native& n = *native_;
    n.file = std::move(file);
    n.pollInterval = pollInterval;
    n.wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (n.wake == nullptr) {
        throw std::runtime_error("Nie można obserwować pliku " + utf8FromPath(n.file));
    }
    n.watchFolder();
    n.seen = fileSignature(n.file);
    n.nextPoll = Clock::now() + n.pollInterval;
}

FileWatch::~FileWatch() {
    if (native_->change != INVALID_HANDLE_VALUE) {
        FindCloseChangeNotification(native_->change);
    }
    CloseHandle(native_->wake);
}

void FileWatch::interrupt() {
    native_->interrupted = true;
    SetEvent(native_->wake);
}

FileWatch::Wake FileWatch::wait(Clock::time_point until) {
    Native& n = *native_;
    for (;;) {
        if (n.interrupted) {
            return Wake::Interrupted;
        }
        const Clock::time_point now = Clock::now();
        if (now >= n.nextPoll) {
            n.nextPoll = now + n.pollInterval;
            n.watchFolder();
            const FileSignature signature = fileSignature(n.file);
            if (signature != n.seen) {
                n.seen = signature;
                return Wake::Changed;
            }
        }
        if (now >= until) {
            return Wake::TimedOut;
        }
        const auto timeout =
            std::chrono::ceil<std::chrono::milliseconds>(std::min(until, n.nextPoll) - now);
        HANDLE handles[2] = {n.wake, n.change};
        const DWORD count = n.change == INVALID_HANDLE_VALUE ? 1 : 2;
        const DWORD waited = WaitForMultipleObjects(
            count, handles, FALSE,
            static_cast<DWORD>(std::min<long long>(timeout.count(), 24LL * 3600 * 1000)));
        if (waited == WAIT_OBJECT_0 + 1) {
            // Something in the folder changed: the file, when its signature did.
            if (!FindNextChangeNotification(n.change)) {
                FindCloseChangeNotification(n.change);
                n.change = INVALID_HANDLE_VALUE;  // set again by the next poll
            }
            const FileSignature signature = fileSignature(n.file);
            if (signature != n.seen) {
                n.seen = signature;
                return Wake::Changed;
            }
        } else if (waited == WAIT_FAILED) {
            throw std::runtime_error("WaitForMultipleObjects: " + std::to_string(GetLastError()));
        }
    }
}

}  // namespace tarnwick
