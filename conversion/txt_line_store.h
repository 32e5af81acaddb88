#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "conversion/log_formats.h"

namespace tarnwick {

// The TXT lines of the 36 initials, gathered in one reading of the LOG file so that each
// split pass writes its file from here. Each line is kept with its LOG line number (the LOG
// lines read up to and with it), in the order added. The lines of one initial lie one after
// another in blocks of memory taken from large slabs.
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
    static constexpr std::size_t kMaxRecord = 10 + 1 + kMaxTxtLine + 2;

    unsigned char* newBlock();

    std::array<std::vector<Block>, kInitials.size()> blocks_;
    std::array<std::int64_t, kInitials.size()> lastLineNumber_{};
    std::vector<std::unique_ptr<unsigned char[]>> slabs_;
    unsigned char* slabNext_ = nullptr;
    unsigned char* slabEnd_ = nullptr;
};

// A record: the growth of the line number since the initial's previous line (7 bits a byte,
// low bits first, a set top bit for more), the length of the TXT line in one byte, the TXT
// line, CR LF.
template <typename Visit>
void TxtLineStore::forEach(std::size_t initial, Visit&& visit) const {
    std::int64_t lineNumber = 0;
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
            const std::size_t length = *p++;
            visit(lineNumber, std::string_view(reinterpret_cast<const char*>(p), length + 2));
            p += length + 2;
        }
    }
}

}  // namespace tarnwick
