/*
 * Reduces a LOG to its QSO count, newest date and last QSOs, and stores them as JSON for the
 * search page. LogStatusCollector takes the lines one by one, keeping the count and date up to
 * date and the last usable lines raw in a ring; status() turns those into TXT lines and cuts them
 * by column. It changes nothing in the collector, so more lines can be taken afterwards.
 * statusJson makes the text and writeStatusFile adds the time and stores it.
 */
#include "web/status_file.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/cp1250.h"
#include "base/file_io.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "conversion/line_reader.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "tarnwick_version.h"

namespace tarnwick {

namespace {

// The TXT line's columns (counted from 0): date part, band code, mode code, call sign.
constexpr std::size_t kDateAt = 1, kDateLength = 10;
constexpr std::size_t kBandAt = 12, kBandLength = 3;
constexpr std::size_t kModeAt = 17, kModeLength = 3;
// The call has no length, since it runs to the line's end; this is the same column as kCallColumn
// of the prefix index.
constexpr std::size_t kCallAt = 22;

// Strips blanks and control characters at both ends. The cast keeps Windows-1250 letters above
// 0x7F from counting as negative, and so as blanks, where char is signed.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The test comes first because substr throws when `at` lies beyond the line's end; a column cut
// short gives what there is of it.
std::string_view part(std::string_view line, std::size_t at, std::size_t length) {
    return at < line.size() ? trimmed(line.substr(at, length)) : std::string_view();
}

// A date part " YYYY-MM-DD " of digits: its ten characters; else empty.
std::string_view dateOf(std::string_view logLine) {
    if (logLine.size() < kDateAt + kDateLength) {
        return {};
    }
    const std::string_view date = logLine.substr(kDateAt, kDateLength);
    for (std::size_t i = 0; i < date.size(); ++i) {
        // In "2024-03-12" the dashes stand at 4 and 7.
        const bool dash = i == 4 || i == 7;
        if (dash ? date[i] != '-' : (date[i] < '0' || date[i] > '9')) {
            return {};
        }
    }
    return date;
}

// A JSON string of ASCII characters: Windows-1250 text's other characters as \uXXXX.
std::string jsonString(std::string_view cp1250) {
    std::string json = "\"";
    const std::string utf8 = cp1250ToUtf8(cp1250);
    // The loop has no step of its own: decodeUtf8 moves `pos` past what it read.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> c = decodeUtf8(utf8, pos);
        // A sequence that does not decode becomes the replacement character, so the JSON stays
        // well formed.
        const char32_t code = c.value_or(U'\uFFFD');
        if (code == '"' || code == '\\') {
            json += '\\';
            json += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x7F) {
            json += static_cast<char>(code);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
            json += escape;
        }
    }
    return json + "\"";
}

}  // namespace

void LogStatusCollector::take(std::string_view logLine) {
    // Lines of nothing but blanks are not QSOs and change no count.
    if (trimmed(logLine).empty()) {
        return;
    }
    ++status_.qsos;
    const std::string_view date = dateOf(logLine);
    // Fixed width and year first make text order the order of time, and an empty `newest` is less
    // than any date, so the first date found is taken.
    if (!date.empty() && date > status_.newest) {
        status_.newest = date;
    }
    // Lines without an initial still count in `qsos` but do not enter the ring. taken_ counts on
    // without wrapping: the 21st line (taken_ 20) goes to slot 0, over the oldest.
    if (selectedInitial(logLine) >= 0) {
        // Kept as they stand (a slot's text reused): a TXT line is made for the last ones only.
        lastLines_[taken_++ % kRecentQsos].assign(logLine);
    }
}

void LogStatusCollector::takeBytes(std::string_view logBytes) {
    LineReader reader(logBytes);
    while (!reader.atEnd()) {
        take(reader.readLine());
    }
}

void LogStatusCollector::takeFile(const std::filesystem::path& logFile) {
    LineReader reader(logFile);
    while (!reader.atEnd()) {
        take(reader.readLine());
    }
}

LogStatus LogStatusCollector::status() const {
    LogStatus status{status_.qsos, status_.newest, {}};
    // Oldest first: with 25 lines taken, i runs from 5 to 24, through slots 5 to 19 and then 0 to
    // 4.
    for (std::size_t i = taken_ > kRecentQsos ? taken_ - kRecentQsos : 0; i < taken_; ++i) {
        const std::string& logLine = lastLines_[i % kRecentQsos];
        char txt[kMaxTxtLine];
        // A view into `txt`, which lasts for this turn of the loop; the parts are therefore copied
        // into strings.
        const std::string_view line(txt, writeTxtLine(logLine, txt));
        status.recent.push_back({std::string(part(line, kDateAt, kDateLength)),
                                 std::string(part(line, kBandAt, kBandLength)),
                                 std::string(part(line, kModeAt, kModeLength)),
                                 std::string(part(line, kCallAt, std::string_view::npos))});
    }
    return status;
}

LogStatus logStatusOfBytes(std::string_view logBytes) {
    LogStatusCollector collector;
    collector.takeBytes(logBytes);
    return collector.status();
}

LogStatus logStatusOfFile(const std::filesystem::path& logFile) {
    LogStatusCollector collector;
    collector.takeFile(logFile);
    return collector.status();
}

std::string statusJson(const LogStatus& status, std::time_t published, std::string_view version) {
    std::tm utc{};
#ifdef _WIN32
    // The Windows function takes its arguments in the opposite order to gmtime_r. Both fill `utc`
    // rather than a buffer shared between threads.
    gmtime_s(&utc, &published);
#else
    gmtime_r(&published, &utc);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // Without a dated line `newest` is the bare word null, not an empty string.
    std::string json =
        std::string("{\"published\":\"") + stamp + "\",\"qsos\":" + std::to_string(status.qsos) +
        ",\"newest\":" + (status.newest.empty() ? "null" : jsonString(status.newest)) +
        ",\"recent\":[";
    for (std::size_t i = 0; i < status.recent.size(); ++i) {
        const StatusQso& qso = status.recent[i];
        json += (i == 0 ? "" : ",");
        json += "{\"date\":" + jsonString(qso.date) + ",\"band\":" + jsonString(qso.band) +
                ",\"mode\":" + jsonString(qso.mode) + ",\"call\":" + jsonString(qso.call) + "}";
    }
    return json + "],\"version\":" + jsonString(version) + "}\n";
}

LogStatus writeStatusFile(const std::filesystem::path& dir, const std::filesystem::path& logFile) {
    // The LOG is read to its end before anything is written, so a read error leaves the earlier
    // status file in place.
    LogStatus status = logStatusOfFile(logFile);
    writeStatusFile(dir, status);
    return status;
}

void writeStatusFile(const std::filesystem::path& dir, const LogStatus& status) {
    const std::filesystem::path path = dir / kStatusFileName;
    if (!replaceFileContents(path, statusJson(status, std::time(nullptr), kVersion))) {
        throw std::runtime_error(kCannotWriteFile + utf8FromPath(path));
    }
}

}  // namespace tarnwick
