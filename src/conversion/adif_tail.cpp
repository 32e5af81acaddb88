/*
 * Tells whether ADIF text stops inside a record by searching backwards for the last end mark, then
 * forwards from it for a tag opening; for a file, only the tail is read and tested.
 */
#include "conversion/adif_tail.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "base/file_io.h"

namespace tarnwick {

namespace {

// The position just after the last occurrence of `tag` (capitals) in any case; 0 when none.
std::size_t afterLast(std::string_view bytes, std::string_view tag) {
    // Going backwards, the first match is the last occurrence: "a<EOR>b" matches at `start` 1 and
    // gives 6. Bytes shorter than the tag skip the loop, so `start` cannot wrap.
    for (std::size_t at = bytes.size(); at >= tag.size(); --at) {
        const std::size_t start = at - tag.size();
        bool same = true;
        for (std::size_t i = 0; same && i < tag.size(); ++i) {
            same = std::toupper(static_cast<unsigned char>(bytes[start + i])) == tag[i];
        }
        if (same) {
            return at;
        }
    }
    return 0;
}

constexpr long kTailBytes = 1 << 16;

}  // namespace

bool endsInUnfinishedRecord(std::string_view adifBytes) {
    std::size_t from = afterLast(adifBytes, "<EOR>");
    if (from == 0) {
        from = afterLast(adifBytes, "<EOH>");
    }
    // The bound keeps the look-ahead in range, so a "<" as the very last byte does not count.
    for (std::size_t at = from; at + 1 < adifBytes.size(); ++at) {
        if (adifBytes[at] == '<' && std::isalpha(static_cast<unsigned char>(adifBytes[at + 1]))) {
            return true;
        }
    }
    return false;
}

bool fileEndsInUnfinishedRecord(const std::filesystem::path& adifFile) {
    try {
        const FileHandle file = openFile(adifFile, "rb");
        std::fseek(file.get(), 0, SEEK_END);
        const long size = std::ftell(file.get());
        const long start = size > kTailBytes ? size - kTailBytes : 0;
        std::fseek(file.get(), start, SEEK_SET);
        // If ftell fails with -1, the converted size is too large for a string, which throws and
        // so gives false.
        std::string tail(static_cast<std::size_t>(size - start), '\0');
        tail.resize(std::fread(tail.data(), 1, tail.size(), file.get()));
        if (start > 0 && afterLast(tail, "<EOR>") == 0 && afterLast(tail, "<EOH>") == 0) {
            return false;  // no end mark in the tail: no record as long as that is written
        }
        return endsInUnfinishedRecord(tail);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tarnwick
