#include <windows.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "base/atomic_file.h"

namespace tarnwick {

namespace fs = std::filesystem;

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

}  // namespace tarnwick
