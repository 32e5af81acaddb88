#pragma once

#include <cstddef>
#include <memory>

namespace tarnwick {

// Memory for a buffer of some hundreds of kilobytes or more that is written soon after it is
// made (not zeroed). Where the system allows (Linux), it starts at a huge-page boundary and is
// backed by huge pages: filling it then costs a few page faults instead of one for each 4 kB,
// and a page fault costs tens of microseconds on some virtual machines.
class LargeBuffer {
  public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t size);

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    std::unique_ptr<char[]> memory_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace tarnwick
