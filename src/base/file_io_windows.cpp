/*
 * The Windows side of the file layer: narrow texts become wide paths, and streams are opened by
 * wide names so that characters outside the code page work. Syncing and cutting go through the C
 * runtime's descriptor and return an error number, 0 on success.
 */
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "base/file_io.h"
#include "base/file_io_platform.h"

namespace tarnwick {

std::filesystem::path pathFromUtf8(const std::string& text) {
    // The char8_t string is what makes std::filesystem read the bytes as UTF-8.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::filesystem::path pathFromLocal8Bit(const std::string& text) {
    // std::filesystem takes a narrow text byte by byte as Latin-1, whatever the code page.
    const int size = static_cast<int>(text.size());
    // Sized by the byte count, then cut to the length converted. An empty text skips the call,
    // which rejects a length of 0.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int length =
        size == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size);
    wide.resize(static_cast<std::size_t>(length));
    return std::filesystem::path(wide);
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* openStdFile(const std::filesystem::path& path, const char* mode) {
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
}

int syncFile(std::FILE* file) {
    return _commit(_fileno(file)) == 0 ? 0 : errno;
}

int cutFile(std::FILE* file, std::uint64_t size) {
    errno = 0;
    const int result = _chsize_s(_fileno(file), static_cast<long long>(size));
    return result == 0 ? 0 : (errno != 0 ? errno : EIO);
}

}  // namespace tarnwick
