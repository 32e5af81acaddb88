#include "conversion/txt_line_store.h"

#include <cstdint>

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
    const std::size_t length = writeTxtLine(logLine, reinterpret_cast<char*>(p + 1));
    *p++ = static_cast<unsigned char>(length);
    p += length;
    *p++ = '\r';
    *p++ = '\n';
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
