/*
 * Cuts a file or a block of memory into lines, working on a window of bytes from pos_ to end_
 * within data_. When the window runs short, fill() waits for the chunk read ahead, joins the
 * untaken bytes to it and starts the next read. That can move the window to another buffer, so
 * positions are worked out again from data_ and pos_ after each fill(). A Ctrl-Z inside a line
 * only sets skipPending_; the next call that looks at the data skips the rest.
 */
#include "conversion/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/file_error.h"
#include "conversion/byte_scan.h"

namespace tarnwick {

namespace {
// The test for an empty range also keeps a null pointer, as an empty view may hold, away from
// memchr.
const char* find(const char* begin, const char* end, char byte) {
    if (begin == end) {
        return nullptr;
    }
    return static_cast<const char*>(std::memchr(begin, byte, end - begin));
}
}  // namespace

LineReader::LineReader(const std::filesystem::path& path, std::size_t chunkSize)
    : path_(path),
      file_(openFile(path, "rb")),
      chunkSize_(std::max<std::size_t>(chunkSize, 1)),
      buffers_(4 * chunkSize_),
      buffer_(buffers_.data()),
      spare_(buffers_.data() + 2 * chunkSize_),
      ahead_(std::make_unique<ReadAhead>(file_.get())) {
    data_ = buffer_;
    ahead_->start(spare_ + chunkSize_, chunkSize_);
}

LineReader::LineReader(std::string_view bytes) : data_(bytes.data()), end_(bytes.size()) {}

bool LineReader::fill() {
    if (!ahead_) {
        return false;
    }
    const ReadAhead::Result read = ahead_->wait();
    if (read.bytes == 0) {
        // The reader ahead uses the file, so it goes first; without it, later calls return false
        // at once.
        ahead_.reset();
        file_.reset();
        if (read.error != 0) {
            throwFileError(utf8FromPath(path_), read.error);
        }
        return false;
    }
    const char* const kept = data_ + pos_;  // the bytes not yet taken
    const std::size_t keep = end_ - pos_;
    char* const fresh = spare_ + chunkSize_;
    if (seen_) {
        seen_(std::string_view(fresh, read.bytes));
    }
    if (keep <= chunkSize_) {
        // With chunks of 4 and 3 bytes kept, these go to offsets 1 to 3 of spare_, right before
        // the new chunk at 4.
        std::memcpy(fresh - keep, kept, keep);
        std::swap(buffer_, spare_);
        data_ = buffer_ + chunkSize_ - keep;
    } else {
        // Part of a line longer than a chunk: gathered in long_, where it may already stand.
        if (kept != long_.get() || keep + read.bytes > longCapacity_) {
            const std::size_t capacity =
                std::max({2 * longCapacity_, keep + read.bytes, 2 * chunkSize_});
            std::unique_ptr<char[]> larger(new char[capacity]);
            // The kept bytes may lie in the old long_, so they are copied before it is freed.
            std::memcpy(larger.get(), kept, keep);
            long_ = std::move(larger);
            longCapacity_ = capacity;
        }
        std::memcpy(long_.get() + keep, fresh, read.bytes);
        data_ = long_.get();
    }
    pos_ = 0;
    end_ = keep + read.bytes;
    // Only now is that half of spare_ free: the buffers changed places or the chunk was copied to
    // long_.
    ahead_->start(spare_ + chunkSize_, chunkSize_);
    return true;
}

void LineReader::skipRestOfLine() {
    skipPending_ = false;
    for (;;) {
        if (const char* lf = find(data_ + pos_, data_ + end_, '\n')) {
            pos_ = lf - data_ + 1;
            return;
        }
        // Nothing is left to keep, so a long skipped line doesn't pile up in memory.
        pos_ = end_;
        if (!fill()) {
            return;
        }
    }
}

bool LineReader::atEndOfChunk() {
    if (skipPending_) {
        skipRestOfLine();
    }
    if (pos_ == end_ && !fill()) {
        return true;
    }
    return data_[pos_] == kCtrlZ;
}

std::string_view LineReader::buffered() {
    if (skipPending_) {
        skipRestOfLine();
    }
    if (pos_ == end_ && !fill()) {
        return {};
    }
    return std::string_view(data_ + pos_, end_ - pos_);
}

std::string_view LineReader::readLine() {
    if (atEnd()) {
        return {};
    }
    // The usual line: ends in LF or CR LF within the bytes at hand, without Ctrl-Z or lone CR.
    const char* const at =
        scan::findAnyOfInLongRange(data_ + pos_, data_ + end_, '\n', '\r', kCtrlZ);
    // A CR as the last byte at hand goes to the loop below, since its LF may open the next chunk.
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
        // Searched only up to the LF, so whichever comes first ends the line.
        if (const char* ctrlZ = find(from, stop != nullptr ? stop : to, kCtrlZ)) {
            stop = ctrlZ;
        }
        if (stop != nullptr) {
            const std::size_t begin = pos_;
            pos_ = stop - data_ + 1;
            skipPending_ = *stop == kCtrlZ;
            return dropCarriageReturns(begin, stop - data_);
        }
        // Still right after fill(), which keeps the untaken bytes in front.
        scanned = end_ - pos_;
        if (!fill()) {
            const std::size_t begin = pos_;
            pos_ = end_;
            return dropCarriageReturns(begin, end_);
        }
    }
}

// Copies only when a CR remains inside: "AB\r" is just shortened, while "A\rB\r" becomes "AB" in
// cleaned_.
std::string_view LineReader::dropCarriageReturns(std::size_t begin, std::size_t end) {
    std::string_view line(data_ + begin, end - begin);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.find('\r') == std::string_view::npos) {
        return line;
    }
    cleaned_.clear();
    for (char c : line) {
        if (c != '\r') {
            cleaned_.push_back(c);
        }
    }
    return cleaned_;
}

}  // namespace tarnwick
