/*
 * The POSIX side of the file layer: paths pass through as plain bytes, and streams are synced or
 * cut through their descriptors. Failures come back as error numbers or null, leaving the caller
 * to name the file.
 */
#include <unistd.h>

#include <cerrno>

#include "base/file_io.h"
#include "base/file_io_platform.h"

namespace tarnwick {

// Paths are bytes here: a text names the file whose name has its bytes.
std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(text);
}

std::filesystem::path pathFromLocal8Bit(const std::string& text) {
    return std::filesystem::path(text);
}

std::string utf8FromPath(const std::filesystem::path& path) {
    return path.string();
}

std::FILE* openStdFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

int syncFile(std::FILE* file) {
    return ::fsync(fileno(file)) == 0 ? 0 : errno;
}

// Works below the stream's own buffer, so bytes still held there must be flushed first.
int cutFile(std::FILE* file, std::uint64_t size) {
    errno = 0;
    const int result = ftruncate(fileno(file), static_cast<off_t>(size));
    return result == 0 ? 0 : (errno != 0 ? errno : EIO);
}

}  // namespace tarnwick
