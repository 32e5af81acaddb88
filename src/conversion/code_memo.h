#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "conversion/byte_scan.h"

namespace tarnwick {

// The codes that a writer such as writeBandCode makes of short values, remembered by the
// values' bytes: a log holds a few band and mode values a million times, and a remembered code
// is copied rather than made again. Values of eight bytes or more are always written afresh.
class CodeMemo {
  public:
    using Writer = std::size_t (*)(std::string_view value, char* out);
    static constexpr std::size_t kMaxCode = 3;

    explicit CodeMemo(Writer writer) : writer_(writer) {
        for (Slot& slot : slots_) {
            slot = {kNoKey, {' ', ' ', ' '}, 0};
        }
    }

    // Writes the code of `value` into `out` as the writer does and returns its length; the bytes
    // up to `limit` may be read.
    std::size_t write(std::string_view value, const char* limit, char* out) {
        const std::size_t size = value.size();
        if (size >= 8 || limit - value.data() < 8) {
            return writer_(value, out);
        }
        // The value's bytes and its length in one number (the length in the top byte).
        const std::uint64_t bytes =
            size == 0 ? 0 : scan::load8(value.data()) & (~std::uint64_t{0} >> (64 - 8 * size));
        const std::uint64_t key = bytes | static_cast<std::uint64_t>(size) << 56;
        // Two slots for each hash, the one used last first.
        Slot* const pair = &slots_[2 * ((key * 0x9E3779B97F4A7C15u) >> (64 - kPairBits))];
        if (pair[0].key != key) {
            if (pair[1].key != key) {
                pair[1].length = writer_(value, pair[1].code);
                pair[1].key = key;
            }
            std::swap(pair[0], pair[1]);
        }
        const Slot& slot = pair[0];
        std::memcpy(out, slot.code, kMaxCode);
        return slot.length;
    }

  private:
    static constexpr int kPairBits = 7;
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};  // no length is 255
    struct Slot {
        std::uint64_t key;
        char code[kMaxCode];
        std::size_t length;
    };

    Writer writer_;
    std::array<Slot, std::size_t{2} << kPairBits> slots_;
};

}  // namespace tarnwick
