#include "conversion/line_count_memo.h"

#include <system_error>

#include "base/file_io.h"

namespace tarnwick {

std::optional<LineCountMemo::Stamp> LineCountMemo::stampOf(const std::filesystem::path& path) {
    std::error_code error;
    Stamp stamp;
    stamp.canonical = std::filesystem::canonical(path, error);
    if (!error) {
        stamp.size = std::filesystem::file_size(stamp.canonical, error);
    }
    if (!error) {
        stamp.modified = std::filesystem::last_write_time(stamp.canonical, error);
    }
    return error ? std::nullopt : std::optional<Stamp>(stamp);
}

std::int64_t LineCountMemo::count(const std::filesystem::path& path) {
    // The stamp is taken before the count: a file changed while it is counted has a newer
    // stamp the next time and is counted again.
    const std::optional<Stamp> stamp = stampOf(path);
    if (stamp && stamp == stamp_) {
        return lines_;
    }
    stamp_.reset();
    lines_ = countListLines(path);
    stamp_ = stamp;
    return lines_;
}

std::int64_t countListLines(const std::filesystem::path& path, LineCountMemo* memo) {
    return memo != nullptr ? memo->count(path) : countListLines(path);
}

}  // namespace tarnwick
