#include "conversion/file_io.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "conversion/byte_scan.h"
#include "conversion/file_error.h"
#include "conversion/log_formats.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tarnwick {

namespace {
constexpr std::size_t kReadChunk = 1 << 18;
}  // namespace

std::filesystem::path pathFromUtf8(const std::string& text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::filesystem::path pathFromLocal8Bit(const std::string& text) {
#ifdef _WIN32
    // std::filesystem takes a narrow text byte by byte as Latin-1, whatever the code page.
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int length =
        size == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size);
    wide.resize(static_cast<std::size_t>(length));
    return std::filesystem::path(wide);
#else
    return std::filesystem::path(text);
#endif
}

std::string utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

FileHandle openFile(const std::filesystem::path& path, const char* mode) {
    errno = 0;
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    FileHandle file(_wfopen(path.c_str(), wideMode.c_str()));
#else
    FileHandle file(std::fopen(path.c_str(), mode));
#endif
    const int openError = errno != 0 ? errno : EIO;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        // A folder opens for reading on some systems, but holds no text; Windows refuses to
        // open one with "Permission denied".
        throwFileError(utf8FromPath(path), EISDIR);
    }
    if (file == nullptr) {
        throwFileError(utf8FromPath(path), openError);
    }
    return file;
}

bool isExistingFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::filesystem::path findNameInAnyCase(const std::filesystem::path& path) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string wanted = toCapitals(path.filename().string());
    std::filesystem::path found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (toCapitals(entry->path().filename().string()) != wanted) {
            continue;
        }
        if (!found.empty()) {
            return {};  // several names match
        }
        found =
            path.has_parent_path() ? folder / entry->path().filename() : entry->path().filename();
    }
    return error ? std::filesystem::path() : found;
}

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

namespace {
// An existing regular file opened for writing in place; none when there is no such file or it
// cannot be opened so (openFile then tells why).
FileHandle openInPlace(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
#ifdef _WIN32
    return FileHandle(_wfopen(path.c_str(), L"r+b"));
#else
    return FileHandle(std::fopen(path.c_str(), "r+b"));
#endif
}
}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path)
    : path_(path), file_(openInPlace(path)), buffer_(new char[kBufferSize + kMaxInPlace]) {
    inPlace_ = file_ != nullptr;
    if (!inPlace_) {
        file_ = openFile(path, "wb");
    }
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);  // buffer_ is the only buffer
}

void OutputFile::writeBeyondBuffer(std::string_view bytes) {
    flush();
    if (bytes.size() > kBufferSize) {
        writeThrough(bytes);
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

void OutputFile::commitBeyondBuffer(std::size_t size) {
    // The buffer is written first, and the new bytes begin it again.
    const std::size_t at = used_;
    flush();
    std::memmove(buffer_.get(), buffer_.get() + at, size);
    used_ = size;
}

void OutputFile::flush() {
    writeThrough(std::string_view(buffer_.get(), used_));
    used_ = 0;
}

void OutputFile::writeThrough(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    errno = 0;
    const std::size_t done = std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    written_ += done;
    if (done != bytes.size()) {
        const int error = errno != 0 ? errno : EIO;
        cutToWritten();  // what was there before goes, as it would have from an emptied file
        throwFileError(utf8FromPath(path_), error);
    }
}

int OutputFile::cutToWritten() {
    if (!inPlace_) {
        return 0;
    }
    errno = 0;
#ifdef _WIN32
    const int result = _chsize_s(_fileno(file_.get()), static_cast<long long>(written_));
#else
    const int result = ftruncate(fileno(file_.get()), static_cast<off_t>(written_));
#endif
    return result == 0 ? 0 : (errno != 0 ? errno : EIO);
}

void OutputFile::close() {
    flush();
    if (const int error = cutToWritten()) {
        throwFileError(utf8FromPath(path_), error);
    }
    errno = 0;
    if (std::fclose(file_.release()) != 0) {
        throwFileError(utf8FromPath(path_), errno != 0 ? errno : EIO);
    }
}

}  // namespace tarnwick
