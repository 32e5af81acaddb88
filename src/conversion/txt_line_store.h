#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/log_formats.h"

namespace tarnwick {

// The TXT lines of the 36 initials, gathered in one reading of the LOG file so that each split
// pass writes its file from here. The lines of one initial are kept as the bytes of its TXT
// file, each line with its CR LF, in blocks that lie in large slabs of memory: a pass writes
// them as they stand. Each line's LOG line number (the LOG lines read up to and with it) is
// kept as well when asked for, for a progress display.
class TxtLineStore {
  public:
    explicit TxtLineStore(bool keepLineNumbers);
    TxtLineStore(const TxtLineStore&) = delete;
    TxtLineStore& operator=(const TxtLineStore&) = delete;
    ~TxtLineStore();

    // Keeps the TXT line of `logLine` for the initial with index `initial` in kInitials.
    // `readable` bytes from logLine.data() on may be read (at least logLine.size()).
    void add(std::size_t initial, std::int64_t lineNumber, std::string_view logLine,
             std::size_t readable);

    // Calls visit(bytes) for the pieces of the initial's TXT lines, in order; each piece holds
    // whole lines.
    template <typename Visit>
    void forEachPiece(std::size_t initial, Visit&& visit) const;
    // Calls visit(lineNumber, txtLineWithCrLf) for each line of the initial, in order. Only
    // when line numbers are kept.
    template <typename Visit>
    void forEachLine(std::size_t initial, Visit&& visit) const;

    // The LOG line number of the initial's last line; 0 when it has none.
    std::int64_t lastLineNumber(std::size_t initial) const { return lastLineNumber_[initial]; }
    std::uint64_t size(std::size_t initial) const;
    // The last `count` bytes of the initial's TXT lines, or all when there are fewer.
    std::string tail(std::size_t initial, std::size_t count) const;

  private:
    // A TXT line, its CR LF, and the bytes that a copy of the usual line may write beyond them.
    static constexpr std::size_t kRoom = 128;
    static constexpr std::size_t kSelectorColumn = 22;
    static constexpr std::size_t kTailCopy = 48;  // bytes copied after the selector at once
    static_assert(kMaxTxtLine + 2 - kSelectorColumn <= kTailCopy);
    static_assert(kSelectorColumn + kTailCopy + 2 <= kRoom);

    struct Block {
        char* data;
        std::size_t size;  // of the bytes written, once the block is full
    };
    // The blocks of one initial; `next` is where its last block is written.
    struct Chain {
        std::vector<Block> blocks;
        char* next = nullptr;
        char* limit = nullptr;
        std::size_t blockSize = 0;
    };
    class Slabs;

    void grow(Chain& chain);
    void noteLineNumber(std::size_t initial, std::int64_t lineNumber);
    template <typename Visit>
    static void forEachPieceOf(const Chain& chain, Visit&& visit);

    std::unique_ptr<Slabs> slabs_;
    std::array<Chain, kInitials.size()> chains_;
    // With line numbers: the growth of the line number since the initial's previous line (7 bits
    // a byte, low bits first, a set top bit for more).
    bool keepLineNumbers_;
    std::array<Chain, kInitials.size()> lineNumbers_;
    std::array<std::int64_t, kInitials.size()> lastLineNumber_{};
};

inline void TxtLineStore::add(std::size_t initial, std::int64_t lineNumber,
                              std::string_view logLine, std::size_t readable) {
    Chain& chain = chains_[initial];
    if (static_cast<std::size_t>(chain.limit - chain.next) < kRoom) {
        grow(chain);
    }
    char* const out = chain.next;
    const std::size_t size = logLine.size();
    std::size_t length;
    if (size > kSelectorColumn + 1 && size <= 65 &&
        static_cast<unsigned char>(logLine.back()) > ' ' &&
        readable >= kSelectorColumn + 1 + kTailCopy) {
        // The usual line: the columns around the selector's ".", nothing to trim. Fixed-size
        // copies; what they write beyond the line is overwritten by the next one.
        std::memcpy(out, logLine.data(), kSelectorColumn);
        std::memcpy(out + kSelectorColumn, logLine.data() + kSelectorColumn + 1, kTailCopy);
        length = size - 1;
    } else {
        length = writeTxtLine(logLine, out);
    }
    out[length] = '\r';
    out[length + 1] = '\n';
    chain.next = out + length + 2;
    if (keepLineNumbers_) {
        noteLineNumber(initial, lineNumber);
    }
    lastLineNumber_[initial] = lineNumber;
}

template <typename Visit>
void TxtLineStore::forEachPieceOf(const Chain& chain, Visit&& visit) {
    for (std::size_t i = 0; i < chain.blocks.size(); ++i) {
        const Block& block = chain.blocks[i];
        const std::size_t size = i + 1 == chain.blocks.size()
                                     ? static_cast<std::size_t>(chain.next - block.data)
                                     : block.size;
        visit(std::string_view(block.data, size));
    }
}

template <typename Visit>
void TxtLineStore::forEachPiece(std::size_t initial, Visit&& visit) const {
    forEachPieceOf(chains_[initial], visit);
}

template <typename Visit>
void TxtLineStore::forEachLine(std::size_t initial, Visit&& visit) const {
    // The line numbers, read as the lines are.
    std::vector<std::string_view> numberPieces;
    forEachPieceOf(lineNumbers_[initial],
                   [&](std::string_view piece) { numberPieces.push_back(piece); });
    std::size_t numberPiece = 0;
    std::size_t numberAt = 0;
    std::int64_t lineNumber = 0;
    auto nextLineNumber = [&] {
        std::uint64_t growth = 0;
        for (int shift = 0;; shift += 7) {
            while (numberAt == numberPieces[numberPiece].size()) {
                ++numberPiece;
                numberAt = 0;
            }
            const auto byte = static_cast<unsigned char>(numberPieces[numberPiece][numberAt++]);
            growth |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80u) == 0) {
                break;
            }
        }
        lineNumber += static_cast<std::int64_t>(growth);
        return lineNumber;
    };
    forEachPiece(initial, [&](std::string_view piece) {
        // A TXT line holds no LF: each ends at the LF of its CR LF.
        while (!piece.empty()) {
            const std::size_t lineFeed = piece.find('\n');
            const std::size_t length =
                lineFeed == std::string_view::npos ? piece.size() : lineFeed + 1;
            visit(nextLineNumber(), piece.substr(0, length));
            piece.remove_prefix(length);
        }
    });
}

}  // namespace tarnwick
