#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversion/byte_scan.h"

namespace tarnwick {

// The codes that a writer such as writeBandCode makes of the values of one tag, remembered by
// the bytes that follow the tag's opening ("<BAND:") up to the first blank or "<": the length,
// the ">" and the value. A log holds a few band and mode values a million times, and a
// remembered code is copied rather than made again, without looking for the value at all.
class CodeMemo {
  public:
    using Writer = std::size_t (*)(std::string_view value, char* out);
    static constexpr std::size_t kMaxCode = 3;

    explicit CodeMemo(Writer writer) : writer_(writer) {
        for (Slot& slot : slots_) {
            slot = {kNoKey, {' ', ' ', ' '}, 0};
        }
    }

    // Writes the code of the value of a tag into `out` as the writer does and returns what the
    // writer returns (its length, maybe with a mark of the writer's own in the higher bits).
    // `opened` is where the tag's opening ends, in a text that ends at `end`, and valueOf() gives
    // the value (from the first ">" on, up to the first blank or "<" after it, or the end); the
    // bytes up to `limit` may be read.
    template <typename ValueOf>
    std::size_t write(const char* opened, const char* end, const char* limit, ValueOf&& valueOf,
                      char* out) {
        if (limit - opened < 8) {
            return writer_(valueOf(), out);
        }
        const std::uint64_t word = scan::load8(opened);
        const std::uint64_t hits = scan::bytesEqual(word, ' ') | scan::bytesEqual(word, '<');
        if (hits == 0) {
            return writer_(valueOf(), out);
        }
        // The bytes before the first blank or "<", and their number in the top byte.
        const int size = std::countr_zero(hits) / 8;
        const std::uint64_t key = (size == 0 ? 0 : word & (~std::uint64_t{0} >> (64 - 8 * size))) |
                                  static_cast<std::uint64_t>(size) << 56;
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)];
        if (slot.key != key) {
            // Those bytes make the value's code only when they hold the value whole: when it
            // ends at that blank or "<", before the end of the text. No line end is among them
            // then, so in any other text the same bytes hold the same value.
            const std::string_view value = valueOf();
            const std::size_t length = writer_(value, out);
            if (value.data() + value.size() == opened + size && opened + size < end) {
                slot.key = key;
                std::memcpy(slot.code, out, kMaxCode);
                slot.length = length;
            }
            return length;
        }
        std::memcpy(out, slot.code, kMaxCode);
        return slot.length;
    }

  private:
    static constexpr int kSlotBits = 9;
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};  // no size is 255
    struct Slot {
        std::uint64_t key;
        char code[kMaxCode];
        std::size_t length;
    };

    Writer writer_;
    std::array<Slot, std::size_t{1} << kSlotBits> slots_;
};

}  // namespace tarnwick
