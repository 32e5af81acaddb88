#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The log's state for the search page, stored beside the TXT files: an ASCII JSON object
//   {"published":"2026-12-17T21:20:05Z","qsos":4512,"newest":"2024-03-12",
//    "recent":[{"date":"2024-03-12","band":"80","mode":"SSB","call":"SP9XYZ"}, ...],
//    "version":"4.0.2"}
inline constexpr const char* kStatusFileName = "stan.json";

// How many of the log's last QSOs the status file lists.
inline constexpr std::size_t kRecentQsos = 20;

// One QSO as its TXT line has it, its parts without their blanks; the call sign in the TXT
// files' Windows-1250.
struct StatusQso {
    std::string date;
    std::string band;
    std::string mode;
    std::string call;
};

struct LogStatus {
    std::int64_t qsos = 0;          // the LOG file's QSO lines (every line that is not empty)
    std::string newest;             // the latest date among them ("YYYY-MM-DD"); "" when none
    std::vector<StatusQso> recent;  // the last kRecentQsos that make TXT lines, in log order
};

// The state of a LOG file's bytes, and of a LOG file (a file error naming it when it cannot be
// read).
LogStatus logStatusOfBytes(std::string_view logBytes);
LogStatus logStatusOfFile(const std::filesystem::path& logFile);

// The status file's text for `status`, published at `published` (UTC), by Tarnwick `version`.
std::string statusJson(const LogStatus& status, std::time_t published, std::string_view version);

// Writes `dir`/stan.json for the LOG file, published now, replacing an earlier one so that a
// reader sees the old or the new file whole; returns the state written. Throws
// std::runtime_error naming the file that could not be read or written.
LogStatus writeStatusFile(const std::filesystem::path& dir, const std::filesystem::path& logFile);

}  // namespace tarnwick
