#include "conversion/txt_line_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversion/large_buffer.h"

namespace tarnwick {

namespace {
// An initial's first block is small, for the many small LOG files; each next one is twice the
// size of the one before, up to a size that a pass writes in one go.
constexpr std::size_t kFirstBlockSize = 2048;
constexpr std::size_t kLargestBlockSize = std::size_t{1} << 17;

// The first slab is small: below the size from which memory allocators map fresh pages for
// each allocation (128 kB), it is served from memory already in use. The later ones are large.
constexpr std::size_t kFirstSlabSize = 60 * 2048;
constexpr std::size_t kSlabSize = std::size_t{1} << 23;
}  // namespace

// The memory of the blocks, handed out in order from slabs that live as long as the store
// (not zeroed: only the bytes written are read).
class TxtLineStore::Slabs {
  public:
    char* take(std::size_t size) {
        if (static_cast<std::size_t>(end_ - next_) < size) {
            newSlab(size);
        }
        char* const block = next_;
        next_ += size;
        return block;
    }

  private:
    void newSlab(std::size_t atLeast) {
        if (!first_ && atLeast <= kFirstSlabSize) {
            first_.reset(new char[kFirstSlabSize]);
            next_ = first_.get();
            end_ = next_ + kFirstSlabSize;
            return;
        }
        slabs_.emplace_back(std::max(kSlabSize, atLeast));
        next_ = slabs_.back().data();
        end_ = next_ + slabs_.back().size();
    }

    std::unique_ptr<char[]> first_;
    std::vector<LargeBuffer> slabs_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

TxtLineStore::TxtLineStore(bool keepLineNumbers)
    : slabs_(std::make_unique<Slabs>()), keepLineNumbers_(keepLineNumbers) {}

TxtLineStore::~TxtLineStore() = default;

void TxtLineStore::grow(Chain& chain) {
    if (!chain.blocks.empty()) {
        chain.blocks.back().size = static_cast<std::size_t>(chain.next - chain.blocks.back().data);
    }
    chain.blockSize =
        chain.blockSize == 0 ? kFirstBlockSize : std::min(2 * chain.blockSize, kLargestBlockSize);
    char* const block = slabs_->take(chain.blockSize);
    chain.blocks.push_back({block, 0});
    chain.next = block;
    chain.limit = block + chain.blockSize;
}

void TxtLineStore::noteLineNumber(std::size_t initial, std::int64_t lineNumber) {
    Chain& chain = lineNumbers_[initial];
    if (static_cast<std::size_t>(chain.limit - chain.next) < kRoom) {
        grow(chain);
    }
    char* p = chain.next;
    for (auto growth = static_cast<std::uint64_t>(lineNumber - lastLineNumber_[initial]);;) {
        const auto low = static_cast<unsigned char>(growth & 0x7Fu);
        growth >>= 7;
        *p++ = static_cast<char>(growth != 0 ? (low | 0x80u) : low);
        if (growth == 0) {
            break;
        }
    }
    chain.next = p;
}

std::uint64_t TxtLineStore::size(std::size_t initial) const {
    std::uint64_t size = 0;
    forEachPiece(initial, [&](std::string_view piece) { size += piece.size(); });
    return size;
}

std::string TxtLineStore::tail(std::size_t initial, std::size_t count) const {
    std::string tail;
    const Chain& chain = chains_[initial];
    // The last blocks, from the end, until `count` bytes are gathered.
    for (std::size_t i = chain.blocks.size(); i > 0 && tail.size() < count; --i) {
        const Block& block = chain.blocks[i - 1];
        const std::size_t size = i == chain.blocks.size()
                                     ? static_cast<std::size_t>(chain.next - block.data)
                                     : block.size;
        const std::size_t take = std::min(size, count - tail.size());
        tail.insert(0, block.data + size - take, take);
    }
    return tail;
}

}  // namespace tarnwick
