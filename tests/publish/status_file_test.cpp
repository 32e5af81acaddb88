// stan.json: the log's state for the search page, from LOG files made by the conversion.
#include "web/status_file.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/log_creation.h"

namespace tarnwick {
namespace {

std::string record(const std::string& date, const std::string& band, const std::string& mode,
                   const std::string& call) {
    const auto field = [](const char* tag, const std::string& value) {
        return value.empty() ? std::string()
                             : "<" + std::string(tag) + ":" + std::to_string(value.size()) + ">" +
                                   value + " ";
    };
    return field("QSO_DATE", date) + field("BAND", band) + field("MODE", mode) +
           field("CALL", call) + "<EOR>\r\n";
}

LogStatus statusOf(const std::string& adif) {
    return logStatusOfBytes(createLogBytes("<EOH>\r\n" + adif, {}));
}

constexpr std::time_t kPublished = 1797542405;  // 2026-12-17 21:20:05 UTC

TEST(StatusFile, EmptyLog) {
    EXPECT_EQ(statusJson(statusOf(""), kPublished, "4.0.2"),
              "{\"published\":\"2026-12-17T21:20:05Z\",\"qsos\":0,\"newest\":null,\"recent\":[],"
              "\"version\":\"4.0.2\"}\n");
}

// The parts as the TXT line has them, blanks trimmed; a call sign's Windows-1250 letters as
// \uXXXX; the newest date is the latest, not the last; lines that make no TXT line count as
// QSOs but are not listed.
TEST(StatusFile, PartsOfTheTxtLines) {
    const std::string adif = record("20240312", "80m", "SSB", "SP9XYZ") +
                             record("20240101", "20M", "cw", "sq9\xA3\xF3\x22") +
                             record("20231231", "2m", "FT8", "/P") +  // no TXT line
                             record("20240301", "", "SSB", "DL1AB");  // no band: no TXT line
    EXPECT_EQ(statusJson(statusOf(adif), kPublished, "4.0.2"),
              "{\"published\":\"2026-12-17T21:20:05Z\",\"qsos\":4,\"newest\":\"2024-03-12\","
              "\"recent\":[{\"date\":\"2024-03-12\",\"band\":\"80\",\"mode\":\"SSB\","
              "\"call\":\"SP9XYZ\"},{\"date\":\"2024-01-01\",\"band\":\"20\",\"mode\":\"CW\","
              "\"call\":\"SQ9\\u0141\\u00F3\\\"\"}],\"version\":\"4.0.2\"}\n");
}

TEST(StatusFile, TheLastTwentyInLogOrder) {
    std::string adif;
    for (int i = 1; i <= 25; ++i) {
        adif += record("202401" + std::string(i < 10 ? "0" : "") + std::to_string(i), "40m", "CW",
                       "DL" + std::to_string(i) + "AB");
    }
    adif += "stray text\r\n";
    const LogStatus status = statusOf(adif);
    EXPECT_EQ(status.qsos, 25);  // the stray text's empty LOG line is no QSO
    EXPECT_EQ(status.newest, "2024-01-25");
    ASSERT_EQ(status.recent.size(), kRecentQsos);
    EXPECT_EQ(status.recent.front().call, "DL6AB");
    EXPECT_EQ(status.recent.back().call, "DL25AB");
}

}  // namespace
}  // namespace tarnwick
