#include "conversion/line_count.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/file_error.h"
#include "base/file_io.h"
#include "conversion/byte_scan.h"

namespace tarnwick {

namespace {
constexpr std::size_t kReadChunk = 1 << 18;
}  // namespace

std::int64_t countListLines(const std::filesystem::path& path) {
    const FileHandle file = openFile(path, "rb");
    const std::unique_ptr<char[]> chunk(new char[kReadChunk]);  // not zeroed
    std::int64_t breaks = 0;
    bool crBefore = false;  // the previous chunk ended with CR
    char last = '\n';       // the last byte of the file; "\n" stands for an empty file
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk.get(), 1, kReadChunk, file.get());
        if (got == 0) {
            if (std::ferror(file.get())) {
                throwFileError(utf8FromPath(path), errno != 0 ? errno : EIO);
            }
            break;
        }
        const char* const begin = chunk.get();
        const char* const end = begin + got;
        // Every LF and every CR ends a line, except the CR of a CR LF pair, counted once.
        breaks += scan::countLineBreaks(begin, end);
        if (crBefore && begin[0] == '\n') {
            --breaks;  // the CR at the end of the previous chunk was counted alone
        }
        crBefore = end[-1] == '\r';
        last = end[-1];
    }
    return breaks + (last != '\n' && last != '\r' ? 1 : 0);
}

std::int64_t countListLinesIn(std::string_view bytes) {
    const bool endsInBreak = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
    return scan::countLineBreaks(bytes.data(), bytes.data() + bytes.size()) + (endsInBreak ? 0 : 1);
}

}  // namespace tarnwick
