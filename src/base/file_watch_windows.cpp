/*
 * Implements the watch on Windows with a folder change notification and an event for interrupt(),
 * waited on in one call together with the caller's handles. When several are set the lowest index
 * wins, so the order is interrupt, caller's handles, folder. The notification carries no file
 * name, so wait() has to compare signatures after each one.
 */
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/file_watch.h"
#include "base/messages.h"

namespace tarnwick {

FileSignature fileSignature(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A folder standing at the path counts as no file.
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {};
    }
    const auto join = [](DWORD high, DWORD low) {
        // Widened before the shift, which would not fit in 32 bits: high 1 and low 5 give
        // 4294967301.
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    // A file saved by a rename over the old one gets a new creation time.
    return {true, join(data.nFileSizeHigh, data.nFileSizeLow),
            static_cast<std::int64_t>(
                join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)),
            join(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime)};
}

// The two handles have different empty values because a failed notification gives
// INVALID_HANDLE_VALUE and a failed event null.
struct FileWatch::Native {
    HANDLE change = INVALID_HANDLE_VALUE;  // the folder's change notification, while it is set
    HANDLE wake = nullptr;                 // set by interrupt()

    ~Native() {
        if (change != INVALID_HANDLE_VALUE) {
            FindCloseChangeNotification(change);
        }
        if (wake != nullptr) {
            CloseHandle(wake);
        }
    }
};

FileWatch::FileWatch(std::filesystem::path file, std::chrono::milliseconds pollInterval)
    : file_(std::move(file)), pollInterval_(pollInterval), native_(std::make_unique<Native>()) {
    // A manual-reset event, unset at first: once interrupt() sets it, it stays set and ends later
    // waits as well.
    native_->wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (native_->wake == nullptr) {
        throw std::runtime_error(kCannotWatchFile + utf8FromPath(file_));
    }
    // Set before the first signature is taken, so that a change after that signature is signalled.
    watchFolder();
    seen_ = fileSignature(file_);
    nextPoll_ = Clock::now() + pollInterval_;
}

FileWatch::~FileWatch() = default;

void FileWatch::watchFolder() {
    Native& n = *native_;
    // A failed attempt leaves INVALID_HANDLE_VALUE, so the next poll tries again; FALSE below
    // leaves subfolders out.
    if (n.change == INVALID_HANDLE_VALUE) {
        const std::filesystem::path folder =
            file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(L".");
        n.change = FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                FILE_NOTIFY_CHANGE_ATTRIBUTES);
    }
}

void FileWatch::interrupt() {
    // The flag goes first, so that the loop finds it set once the event wakes it.
    interrupted_ = true;
    SetEvent(native_->wake);
}

// The notification tells only that something in the folder changed.
FileWatch::Notice FileWatch::waitForNotice(std::chrono::milliseconds timeout) {
    Native& n = *native_;
    std::vector<HANDLE> handles = {n.wake};
    for (void* handle : readyHandles_) {
        handles.push_back(handle);
    }
    // Added last and only while it is set, which the index tests below rely on.
    if (n.change != INVALID_HANDLE_VALUE) {
        handles.push_back(n.change);
    }
    const DWORD waited = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                                FALSE, static_cast<DWORD>(timeout.count()));
    if (waited == WAIT_FAILED) {
        throw std::runtime_error("WaitForMultipleObjects: " + std::to_string(GetLastError()));
    }
    // With two caller's handles, index 0 is the interrupt, 1 and 2 are theirs and 3 is the folder.
    // A time-out value lies beyond the last index.
    if (waited < WAIT_OBJECT_0 + 1 || waited >= WAIT_OBJECT_0 + handles.size()) {
        return Notice::None;  // timed out or interrupted
    }
    // A folder notice set at the same time needs no fileNoticed_ here: it stays set until
    // FindNextChangeNotification is called, so a later wait can still find it.
    if (waited <= WAIT_OBJECT_0 + readyHandles_.size()) {
        return Notice::Ready;
    }
    // Arms the notification again; without this it would stay set and end each sleep at once. It
    // comes before wait() takes the signature, so a change made meanwhile signals anew.
    if (!FindNextChangeNotification(n.change)) {
        FindCloseChangeNotification(n.change);
        n.change = INVALID_HANDLE_VALUE;  // set again by the next poll
    }
    return Notice::File;
}

}  // namespace tarnwick
