#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "conversion/large_buffer.h"
#include "conversion/read_ahead.h"

namespace tarnwick {

// Reads a text file line by line the way the ADIF and LOG files are read:
//  - a line ends at CR LF or at a lone LF; a CR not followed by LF is dropped from the line;
//  - the byte 26 (Ctrl-Z) at the start of a line is the end of the file; inside a line it
//    ends the line, and the rest of that line is skipped;
//  - a read at the end of the file yields an empty line;
//  - atEnd() answers as a Pascal text file does: true at the end of the data or when the
//    next byte is Ctrl-Z.
// A line may be of any length. The reader holds one chunk of the file, or the whole line
// when a line is longer than a chunk, while the next chunk is read ahead on a second thread.
class LineReader {
  public:
    // Four chunks fill one huge page (LargeBuffer), and a file is handed over a chunk at a time.
    static constexpr std::size_t kChunkSize = 1 << 19;

    // Reads the file; throws a file error naming it when it cannot be opened or read.
    explicit LineReader(const std::filesystem::path& path, std::size_t chunkSize = kChunkSize);
    // Reads bytes held in memory; they must outlive the reader.
    explicit LineReader(std::string_view bytes);

    bool atEnd() {
        if (!skipPending_ && pos_ != end_) {
            return data_[pos_] == kCtrlZ;  // the usual case, asked once or twice for each line
        }
        return atEndOfChunk();
    }
    // The next line, valid until the next call of the reader.
    std::string_view readLine();

    // For a caller that takes plain lines straight from the reader's bytes: the bytes at hand
    // after the read position (the next chunk is fetched when none are; empty at the end of
    // the data), valid until the next call of the reader. consume(n) then moves the read
    // position past the first n of them, which must end just after a line's LF.
    std::string_view buffered();
    void consume(std::size_t n) { pos_ += n; }

    // For a file: `seen` is given each piece of the file's bytes as it is read, all of them in
    // their order (set before the first read).
    void setReadHook(std::function<void(std::string_view)> seen) { seen_ = std::move(seen); }
    // Once atEnd() answered true: whether a Ctrl-Z at the start of a line ended the data before
    // its last byte.
    bool endedByCtrlZ() const { return pos_ != end_; }

  private:
    static constexpr char kCtrlZ = 26;

    bool atEndOfChunk();
    bool fill();  // brings the next chunk of the file to hand; false at the end of the file
    void skipRestOfLine();
    std::string_view dropCarriageReturns(std::size_t begin, std::size_t end);

    std::filesystem::path path_;
    FileHandle file_;
    // Two buffers of two chunks each, in one piece of memory (not zeroed: only bytes read are
    // looked at): a chunk is read into the second half of spare_ while the caller works in
    // buffer_; the bytes not yet taken go in front of it, and the two change places. A line
    // longer than a chunk is gathered in long_, which doubles when full.
    std::size_t chunkSize_ = 0;
    LargeBuffer buffers_;
    char* buffer_ = nullptr;
    char* spare_ = nullptr;
    std::unique_ptr<char[]> long_;
    std::size_t longCapacity_ = 0;
    std::unique_ptr<ReadAhead> ahead_;  // reads into spare_; ends before the buffers and file go
    const char* data_ = nullptr;        // in buffer_ or long_, or the bytes in memory
    std::size_t pos_ = 0;               // next byte to read
    std::size_t end_ = 0;               // end of the bytes at hand
    bool skipPending_ = false;          // the rest of a line after Ctrl-Z is still to be skipped
    std::string cleaned_;               // a line from which lone CRs were dropped
    std::function<void(std::string_view)> seen_;
};

}  // namespace tarnwick
