#pragma once

#include <array>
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

// Gathers a log's state from its LOG lines, so that lines appended later can be added to it.
class LogStatusCollector {
  public:
    void take(std::string_view logLine);
    // Each line of LOG bytes (a file error naming the file when it cannot be read).
    void takeBytes(std::string_view logBytes);
    void takeFile(const std::filesystem::path& logFile);
    LogStatus status() const;

  private:
    LogStatus status_;  // without the recent QSOs, made by status()
    std::array<std::string, kRecentQsos> lastLines_;
    std::size_t taken_ = 0;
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
// The same for a state already gathered.
void writeStatusFile(const std::filesystem::path& dir, const LogStatus& status);

}  // namespace tarnwick
