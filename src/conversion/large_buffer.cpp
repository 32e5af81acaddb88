#include "conversion/large_buffer.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tarnwick {

namespace {
constexpr std::size_t kHugePage = std::size_t{1} << 21;
}  // namespace

LargeBuffer::LargeBuffer(std::size_t size) : size_(size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Whole huge pages, from a boundary on: room for that is taken, and the hint given.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    memory_.reset(new char[rounded + kHugePage]);
    const auto start = reinterpret_cast<std::uintptr_t>(memory_.get());
    data_ = memory_.get() + (kHugePage - start % kHugePage) % kHugePage;
    madvise(data_, rounded, MADV_HUGEPAGE);  // a hint only
#else
    memory_.reset(new char[size]);
    data_ = memory_.get();
#endif
}

}  // namespace tarnwick
