/*
 * Cuts a file, or bytes already in memory, into lines without copying them where possible. Reading
 * moves pos_ towards end_ over the bytes at data_, and fill() brings in the next chunk when they
 * run out. A returned line is a view into the buffer or into cleaned_, so it must be used before
 * the next call that may read or clean.
 */
#include "conversion/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "conversion/byte_scan.h"
#include "conversion/file_error.h"

namespace tarnwick {

namespace {
const char* find(const char* begin, const char* end, char byte) {
    if (begin == end) {
        return nullptr;
    }
    return static_cast<const char*>(std::memchr(begin, byte, end - begin));
}
}  // namespace

LineReader::LineReader(const std::filesystem::path& path, std::size_t chunkSize)
    : path_(path), file_(openFile(path, "rb")), capacity_(std::max<std::size_t>(chunkSize, 1)) {
    // The capacity is at least 1, since doubling a capacity of 0 in fill() would never make room.
    buffer_.reset(new char[capacity_]);
    data_ = buffer_.get();
}

LineReader::LineReader(std::string_view bytes) : data_(bytes.data()), end_(bytes.size()) {}

// False means that no bytes were added: the source is in memory, or the file has ended. Unread
// bytes stay available either way, but data_ and pos_ may have changed, so callers must work out
// their pointers anew.
bool LineReader::fill() {
    if (!file_) {
        return false;
    }
    // Keep the bytes not yet read, at the front of the buffer; grow it when they fill it.
    if (end_ - pos_ == capacity_) {
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), capacity_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    } else {
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    }
    end_ -= pos_;
    pos_ = 0;
    data_ = buffer_.get();
    errno = 0;
    const std::size_t got = std::fread(buffer_.get() + end_, 1, capacity_ - end_, file_.get());
    if (got == 0) {
        if (std::ferror(file_.get())) {
            throwFileError(utf8FromPath(path_), errno != 0 ? errno : EIO);
        }
        // Without a file, later calls return at once.
        file_.reset();
        return false;
    }
    end_ += got;
    return true;
}

void LineReader::skipRestOfLine() {
    skipPending_ = false;
    for (;;) {
        if (const char* lf = find(data_ + pos_, data_ + end_, '\n')) {
            pos_ = lf - data_ + 1;
            return;
        }
        pos_ = end_;
        if (!fill()) {
            return;
        }
    }
}

// A Ctrl-Z at the start of a line is not consumed, so asking again gives the same answer.
bool LineReader::atEndOfChunk() {
    if (skipPending_) {
        skipRestOfLine();
    }
    if (pos_ == end_ && !fill()) {
        return true;
    }
    return data_[pos_] == kCtrlZ;
}

std::string_view LineReader::readLine() {
    if (atEnd()) {
        return {};
    }
    // The usual line: ends in LF or CR LF within the bytes at hand, without Ctrl-Z or lone CR.
    const char* const at = scan::findAnyOf(data_ + pos_, data_ + end_, '\n', '\r', kCtrlZ);
    // A CR as the last byte at hand takes the slower path, because its LF may be in the next
    // chunk.
    if (at != data_ + end_ &&
        (*at == '\n' || (*at == '\r' && at + 1 != data_ + end_ && at[1] == '\n'))) {
        const std::string_view line(data_ + pos_, at - (data_ + pos_));
        pos_ = at - data_ + (*at == '\n' ? 1 : 2);
        return line;
    }
    std::size_t scanned = 0;  // bytes after pos_ known to hold neither LF nor Ctrl-Z
    for (;;) {
        const char* const from = data_ + pos_ + scanned;
        const char* const to = data_ + end_;
        const char* stop = find(from, to, '\n');
        if (const char* ctrlZ = find(from, stop != nullptr ? stop : to, kCtrlZ)) {
            stop = ctrlZ;
        }
        if (stop != nullptr) {
            const std::size_t begin = pos_;
            pos_ = stop - data_ + 1;
            // The skip waits for the next call, as a fill() now could overwrite the line being
            // returned. "AB", Ctrl-Z, "CD", LF, "EF" gives "AB", then "EF".
            skipPending_ = *stop == kCtrlZ;
            return dropCarriageReturns(begin, stop - data_);
        }
        // Counted from pos_, so it still holds after fill() moves the bytes.
        scanned = end_ - pos_;
        if (!fill()) {
            const std::size_t begin = pos_;
            pos_ = end_;
            return dropCarriageReturns(begin, end_);
        }
    }
}

std::string_view LineReader::dropCarriageReturns(std::size_t begin, std::size_t end) {
    std::string_view line(data_ + begin, end - begin);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.find('\r') == std::string_view::npos) {
        return line;
    }
    // Only lines with a further CR are copied: "A\rB\r" becomes "AB".
    cleaned_.clear();
    for (char c : line) {
        if (c != '\r') {
            cleaned_.push_back(c);
        }
    }
    return cleaned_;
}

}  // namespace tarnwick
