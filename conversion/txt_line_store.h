#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "conversion/log_formats.h"

namespace tarnwick {

// The TXT lines of the 36 initials, gathered in one reading of the LOG file so that each
// split pass writes its file from here. Each line is kept with its LOG line number (the LOG
// lines read up to and with it), in the order added. The lines of one initial lie one after
// another in blocks of memory taken from large slabs. A line of the usual layout (date, band
// code, mode code, call sign) is kept in 12 bytes and its call sign: filling fresh memory is
// much of the cost of a split.
class TxtLineStore {
  public:
    // Keeps the TXT line of `logLine` for the initial with index `initial` in kInitials.
    void add(std::size_t initial, std::int64_t lineNumber, std::string_view logLine);

    // Calls visit(lineNumber, txtLineWithCrLf) for each line of the initial, in order.
    template <typename Visit>
    void forEach(std::size_t initial, Visit&& visit) const;

  private:
    struct Block {
        unsigned char* data;
        std::size_t used;
    };
    static constexpr std::size_t kBlockSize = 2048;  // one initial's lines, about 70 of them
    static constexpr std::size_t kMaxRecord = 10 + 1 + kMaxTxtLine;
    // The TXT line's columns before the call sign, and those of them that hold the date.
    static constexpr std::size_t kCallColumn = 22;
    static constexpr std::size_t kDateDigits[] = {1, 2, 3, 4, 6, 7, 9, 10};
    static constexpr unsigned char kUsualLayout = 0x80;  // in a record's length byte

    // Writes the TXT line of a record of the usual layout, with CR LF, into `out` and returns
    // its length; `record` begins after the length byte.
    static std::size_t unpackUsual(const unsigned char* record, std::size_t callLength, char* out);
    unsigned char* newBlock();

    std::array<std::vector<Block>, kInitials.size()> blocks_;
    std::array<std::int64_t, kInitials.size()> lastLineNumber_{};
    std::vector<std::unique_ptr<unsigned char[]>> slabs_;
    unsigned char* slabNext_ = nullptr;
    unsigned char* slabEnd_ = nullptr;
};

// A record: the growth of the line number since the initial's previous line (7 bits a byte,
// low bits first, a set top bit for more); then either the length of the call sign with
// kUsualLayout set, the date's eight digits two to a byte, the band code, the mode code and
// the call sign, or the length of the TXT line and the TXT line.
template <typename Visit>
void TxtLineStore::forEach(std::size_t initial, Visit&& visit) const {
    std::int64_t lineNumber = 0;
    char line[kMaxTxtLine + 2];
    for (const Block& block : blocks_[initial]) {
        const unsigned char* p = block.data;
        const unsigned char* const end = p + block.used;
        while (p != end) {
            std::uint64_t growth = 0;
            for (int shift = 0;; shift += 7) {
                const unsigned char byte = *p++;
                growth |= std::uint64_t{byte & 0x7Fu} << shift;
                if ((byte & 0x80u) == 0) {
                    break;
                }
            }
            lineNumber += static_cast<std::int64_t>(growth);
            const unsigned char length = *p++;
            std::size_t size;
            if ((length & kUsualLayout) != 0) {
                const std::size_t callLength = length & ~kUsualLayout;
                size = unpackUsual(p, callLength, line);
                p += 10 + callLength;
            } else {
                std::memcpy(line, p, length);
                line[length] = '\r';
                line[length + 1] = '\n';
                size = length + 2u;
                p += length;
            }
            visit(lineNumber, std::string_view(line, size));
        }
    }
}

inline std::size_t TxtLineStore::unpackUsual(const unsigned char* record, std::size_t callLength,
                                             char* out) {
    std::memcpy(out, " 0000-00-00 ", 12);
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned digit = i % 2 == 0 ? record[i / 2] >> 4 : record[i / 2] & 0x0Fu;
        out[kDateDigits[i]] = static_cast<char>('0' + digit);
    }
    std::memcpy(out + 12, record + 4, 3);
    std::memcpy(out + 15, "  ", 2);
    std::memcpy(out + 17, record + 7, 3);
    std::memcpy(out + 20, "  ", 2);
    std::memcpy(out + kCallColumn, record + 10, callLength);
    out[kCallColumn + callLength] = '\r';
    out[kCallColumn + callLength + 1] = '\n';
    return kCallColumn + callLength + 2;
}

}  // namespace tarnwick
