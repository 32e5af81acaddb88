#include "conversion/txt_line_store.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tarnwick {

namespace {
// The first slab is small, for the many small LOG files: below the size from which memory
// allocators map fresh pages for each allocation (128 kB), it is served from memory already
// in use. The later ones are large.
constexpr std::size_t kFirstSlabSize = 60 * 2048;
constexpr std::size_t kSlabSize = std::size_t{1} << 23;
constexpr std::size_t kHugePage = std::size_t{1} << 21;

// Asks the system to back a slab with huge pages where it allows (Linux): filling it then
// costs a few page faults instead of one per 4 kB (a page fault costs tens of microseconds on
// some virtual machines).
void adviseHugePages([[maybe_unused]] void* slab, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(slab, size, MADV_HUGEPAGE);  // a hint only
#endif
}
}  // namespace

void TxtLineStore::add(std::size_t initial, std::int64_t lineNumber, std::string_view logLine) {
    std::vector<Block>& chain = blocks_[initial];
    if (chain.empty() || kBlockSize - chain.back().used < kMaxRecord) {
        chain.push_back({newBlock(), 0});
    }
    Block& block = chain.back();
    unsigned char* p = block.data + block.used;
    for (auto growth = static_cast<std::uint64_t>(lineNumber - lastLineNumber_[initial]);;) {
        const auto low = static_cast<unsigned char>(growth & 0x7Fu);
        growth >>= 7;
        *p++ = growth != 0 ? (low | 0x80u) : low;
        if (growth == 0) {
            break;
        }
    }
    lastLineNumber_[initial] = lineNumber;
    char txt[kMaxTxtLine];
    const std::size_t length = writeTxtLine(logLine, txt);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool usual = length > kCallColumn && txt[0] == ' ' && txt[5] == '-' && txt[8] == '-' &&
                 txt[11] == ' ' && std::string_view(txt + 15, 2) == "  " &&
                 std::string_view(txt + 20, 2) == "  ";
    for (std::size_t column : kDateDigits) {
        usual = usual && isDigit(txt[column]);
    }
    if (usual) {
        const std::size_t callLength = length - kCallColumn;
        *p++ = static_cast<unsigned char>(callLength | kUsualLayout);
        for (std::size_t i = 0; i < 8; i += 2) {
            *p++ = static_cast<unsigned char>((txt[kDateDigits[i]] - '0') << 4 |
                                              (txt[kDateDigits[i + 1]] - '0'));
        }
        std::memcpy(p, txt + 12, 3);
        std::memcpy(p + 3, txt + 17, 3);
        std::memcpy(p + 6, txt + kCallColumn, callLength);
        p += 6 + callLength;
    } else {
        *p++ = static_cast<unsigned char>(length);
        std::memcpy(p, txt, length);
        p += length;
    }
    block.used = p - block.data;
}

unsigned char* TxtLineStore::newBlock() {
    if (slabNext_ == slabEnd_) {
        if (slabs_.empty()) {
            slabs_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[kFirstSlabSize]));
            slabNext_ = slabs_.back().get();
            slabEnd_ = slabNext_ + kFirstSlabSize;
        } else {
            // Room to start at a huge-page boundary.
            slabs_.push_back(
                std::unique_ptr<unsigned char[]>(new unsigned char[kSlabSize + kHugePage]));
            const auto start = reinterpret_cast<std::uintptr_t>(slabs_.back().get());
            slabNext_ = slabs_.back().get() + ((kHugePage - start % kHugePage) % kHugePage);
            slabEnd_ = slabNext_ + kSlabSize;
            adviseHugePages(slabNext_, kSlabSize);
        }
    }
    unsigned char* block = slabNext_;
    slabNext_ += kBlockSize;
    return block;
}

}  // namespace tarnwick
