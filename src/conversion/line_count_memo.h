#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "conversion/line_count.h"

namespace tarnwick {

// The line count (countListLines) of the file counted last, given again while that file is
// unchanged: the same file (by its canonical path), the same size and the same modification
// time. The window program counts the ADIF file for LOG creation and again for the split's
// progress bar; the second count then costs nothing.
class LineCountMemo {
  public:
    // The file's line count, counted afresh unless the remembered file is unchanged. Throws
    // as countListLines does.
    std::int64_t count(const std::filesystem::path& path);

  private:
    struct Stamp {
        std::filesystem::path canonical;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const std::filesystem::path& path);

    std::optional<Stamp> stamp_;
    std::int64_t lines_ = 0;
};

// The file's line count, from `memo` when one is given, else counted afresh.
std::int64_t countListLines(const std::filesystem::path& path, LineCountMemo* memo);

}  // namespace tarnwick
