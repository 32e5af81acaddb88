/*
 * Opens, reads, appends to and writes files over a small platform layer, turning failures into
 * exceptions that name the file. OutputFile gathers small writes in its own buffer, hands them to
 * an unbuffered stream and counts what the stream took; that count is where a file written over in
 * place is cut. The last flush and the cut happen in close(), so a caller must end with it.
 */
#include "base/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/file_error.h"
#include "base/file_io_platform.h"

namespace tarnwick {

FileHandle openFile(const std::filesystem::path& path, const char* mode) {
    errno = 0;
    FileHandle file(openStdFile(path, mode));
    // Kept before the folder check below, which may change errno; EIO stands in when no reason was
    // set.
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

void appendToFile(const std::filesystem::path& path, std::string_view bytes) {
    const FileHandle file = openFile(path, "ab");
    errno = 0;
    // fwrite fills the stream's buffer, fflush hands it to the system, and syncFile() then makes
    // it reach the disk; each step needs the one before it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        throwFileError(utf8FromPath(path), errno != 0 ? errno : EIO);
    }
    if (const int error = syncFile(file.get()); error != 0) {
        throwFileError(utf8FromPath(path), error);
    }
}

std::string readFileEnd(const std::filesystem::path& path, std::size_t count) {
    const FileHandle file = openFile(path, "rb");
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::size_t taken =
        error ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, count));
    std::string bytes(taken, '\0');
    // Seeks back from the end by the bytes taken: a file of 100 bytes and a count of 4096 give
    // 100, so the seek cannot pass the start.
    if (taken > 0 && (std::fseek(file.get(), -static_cast<long>(taken), SEEK_END) != 0 ||
                      std::fread(bytes.data(), 1, taken, file.get()) != taken)) {
        throwFileError(utf8FromPath(path), errno != 0 ? errno : EIO);
    }
    return bytes;
}

std::string readWholeFile(const std::filesystem::path& path) {
    const FileHandle file = openFile(path, "rb");
    std::string bytes;
    char buffer[1 << 14];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        // A short count means the end or an error, and ferror tells which. A file of exactly 16384
        // bytes takes a second round that reads 0.
        if (got < sizeof buffer) {
            if (std::ferror(file.get())) {
                throwFileError(utf8FromPath(path), errno != 0 ? errno : EIO);
            }
            return bytes;
        }
    }
}

bool isExistingFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

namespace {
// An existing regular file opened for writing in place; none when there is no such file or it
// cannot be opened so (openFile then tells why).
FileHandle openInPlace(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    // "r+b" keeps the old contents, where "wb" would empty the file at once.
    return FileHandle(openStdFile(path, "r+b"));
}
}  // namespace

// The extra kMaxInPlace bytes let room() offer 256 bytes even when used_ has reached kBufferSize.
OutputFile::OutputFile(const std::filesystem::path& path)
    : path_(path), file_(openInPlace(path)), buffer_(new char[kBufferSize + kMaxInPlace]) {
    inPlace_ = file_ != nullptr;
    if (!inPlace_) {
        file_ = openFile(path, "wb");
    }
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);  // buffer_ is the only buffer
}

// Called when the bytes do not fit beside those waiting. The flush comes first to keep the order;
// a piece of over 65536 bytes then skips the buffer, and a smaller one starts it again.
void OutputFile::writeBeyondBuffer(std::string_view bytes) {
    flush();
    if (bytes.size() > kBufferSize) {
        writeThrough(bytes);
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

// With used_ at 65500 and a size of 100, the new bytes run into the spare tail: the first 65500
// are written, then the 100 move to the front. used_ is saved first because flush() sets it to 0.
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
    // Counted on a short write too, so that the cut keeps the part that was taken.
    written_ += done;
    if (done != bytes.size()) {
        // Saved before the cut, which sets errno itself.
        const int error = errno != 0 ? errno : EIO;
        cutToWritten();  // what was there before goes, as it would have from an emptied file
        throwFileError(utf8FromPath(path_), error);
    }
}

int OutputFile::cutToWritten() {
    // A file opened with "wb" began empty, so nothing old can lie beyond written_.
    if (!inPlace_) {
        return 0;
    }
    return cutFile(file_.get(), written_);
}

void OutputFile::close() {
    flush();
    // Needs the flush before it, so that written_ is complete. An old file of 1000 bytes given 300
    // new ones still ends in 700 old bytes until this cut.
    if (const int error = cutToWritten()) {
        throwFileError(utf8FromPath(path_), error);
    }
    errno = 0;
    // release() gives up the stream first, so that FileCloser cannot close it a second time when
    // this throws.
    if (std::fclose(file_.release()) != 0) {
        throwFileError(utf8FromPath(path_), errno != 0 ? errno : EIO);
    }
}

}  // namespace tarnwick
