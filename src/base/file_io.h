#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

// A path from a UTF-8 text as the user typed it.
std::filesystem::path pathFromUtf8(const std::string& text);

// A path from a text in the system's 8-bit encoding, as Tarnwick.ini holds the local directory:
// its bytes elsewhere, the ANSI code page on Windows.
std::filesystem::path pathFromLocal8Bit(const std::string& text);

// The UTF-8 text of a path, for messages.
std::string utf8FromPath(const std::filesystem::path& path);

// An open file, closed when it goes out of scope without a check: for files that are read,
// and for the ways out after an error. A written file ends with OutputFile::close(), which
// checks.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file (fopen modes); throws a file error naming the file on failure. A folder is
// refused with "Is a directory".
FileHandle openFile(const std::filesystem::path& path, const char* mode);

// The whole of a file's bytes; throws a file error naming the file when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

// Appends `bytes` to a file (created when missing) and returns once they are on the disk, so
// that a crash after it loses none of them; throws a file error naming the file.
void appendToFile(const std::filesystem::path& path, std::string_view bytes);

// The last up to `count` bytes of a file ("" for an empty one); throws a file error naming the
// file when it cannot be read.
std::string readFileEnd(const std::filesystem::path& path, std::size_t count);

// True when something that is not a folder stands at `path`.
bool isExistingFile(const std::filesystem::path& path);

// A file written from the start (created or replaced), buffered; every failure is thrown as a
// file error naming the file. What was written before a failure stays in the file.
//
// A regular file that exists already is written over in place and then cut to the bytes
// written, instead of being emptied first: the blocks that it holds on disk are then used
// again, rather than freed and found anew (on some systems freeing them waits for the disk,
// and a file emptied and written again is written out at once when it is closed).
class OutputFile {
  public:
    explicit OutputFile(const std::filesystem::path& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() = default;

    // Called for each line of a file: what fits goes into the buffer here.
    void write(std::string_view bytes) {
        if (bytes.size() <= kBufferSize - used_) {
            if (!bytes.empty()) {  // an empty view may hold no address at all
                std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            }
            used_ += bytes.size();
        } else {
            writeBeyondBuffer(bytes);
        }
    }
    // For a caller that makes its bytes in place: room for up to kMaxInPlace bytes after those
    // written, valid until the next call of the file; commit(n) then writes the first n of them,
    // as write() would.
    static constexpr std::size_t kMaxInPlace = 256;
    char* room() { return buffer_.get() + used_; }
    void commit(std::size_t size) {
        if (size <= kBufferSize - used_) {
            used_ += size;
        } else {
            commitBeyondBuffer(size);
        }
    }
    // Flushes and closes; throws when the data cannot be written.
    void close();

  private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

    void writeBeyondBuffer(std::string_view bytes);
    void commitBeyondBuffer(std::size_t size);
    void flush();
    void writeThrough(std::string_view bytes);
    // Cuts a file written in place to the bytes written; the error number, 0 when it could.
    int cutToWritten();

    std::filesystem::path path_;
    bool inPlace_ = false;
    FileHandle file_;
    std::uint64_t written_ = 0;       // bytes handed to the file
    std::unique_ptr<char[]> buffer_;  // not zeroed: only the bytes written are used; with room
                                      // for kMaxInPlace bytes beyond kBufferSize
    std::size_t used_ = 0;
};

}  // namespace tarnwick
