// The watch's timing on a clock of the test's own: settling, the wait for a record still being
// written, retries with a growing pause, and the end on a refused login; the test of a record
// still being written at the end of an ADIF file.
#include "publish/live_publishing.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "conversion/adif_tail.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using Outcome = PublishReport::Outcome;
using TimePoint = LivePublishing::TimePoint;

TEST(AdifTail, UnfinishedRecord) {
    const struct {
        const char* bytes;
        bool unfinished;
    } cases[] = {
        {"", false},
        {"header <EOH>\r\n", false},
        {"header <EOH>\r\n<CALL:4>SP0U <BAND:3>40m", true},
        {"<EOH>\r\n<CALL:4>SP0U <eor>\r\n", false},
        {"<EOH>\r\n<CALL:4>SP0U <EoR>\r\n<CALL:5>DL1AB <QSO_D", true},
        {"<EOH>\r\n<CALL:4>SP0U <EOR>\r\n  \r\n", false},
        {"<CALL:4>SP0U", true},  // no header, no end mark
    };
    for (const auto& c : cases) {
        EXPECT_EQ(endsInUnfinishedRecord(c.bytes), c.unfinished) << c.bytes;
    }
}

// Drives LivePublishing with scripted publish outcomes; each publish is noted with its time.
class LiveTiming : public testing::Test {
  protected:
    LiveTiming()
        : live_({2s, 5s, 5min},
                {.publish =
                     [this] {
                         published_.push_back(now_ - start_);
                         PublishReport report;
                         report.outcome =
                             outcomes_.empty() ? Outcome::Published : outcomes_.front();
                         if (!outcomes_.empty()) {
                             outcomes_.pop_front();
                         }
                         return report;
                     },
                 .unfinishedRecord = [this] { return unfinished_; },
                 .reported = {},
                 .keepAlive =
                     [this](std::chrono::milliseconds) { keptAlive_.push_back(now_ - start_); }}) {}

    // Moves the clock to `at` (from the start), stepping the watch whenever it asked to be.
    void runTo(std::chrono::milliseconds at) {
        for (;;) {
            const std::optional<TimePoint> next = live_.step(now_);
            if (!next || *next > start_ + at || live_.ended()) {
                break;
            }
            now_ = std::max(now_, *next);
        }
        now_ = start_ + at;
        live_.step(now_);
    }
    void changeAt(std::chrono::milliseconds at) {
        runTo(at);
        live_.changed(now_);
    }

    const TimePoint start_ = TimePoint() + 1h;
    TimePoint now_ = start_;
    LivePublishing live_;
    std::deque<Outcome> outcomes_;
    bool unfinished_ = false;
    std::vector<std::chrono::steady_clock::duration> published_;
    std::vector<std::chrono::steady_clock::duration> keptAlive_;
};

TEST_F(LiveTiming, PublishesAtStartAndOnceEachChangeHasSettled) {
    live_.start(now_);
    changeAt(10s);
    changeAt(11s);  // written in pieces: the settle time starts again
    changeAt(12500ms);
    runTo(30s);
    EXPECT_EQ(published_, (std::vector<std::chrono::steady_clock::duration>{0s, 14500ms}));
}

TEST_F(LiveTiming, UnfinishedRecordWaitsOneSettleTimeOnce) {
    live_.start(now_);
    runTo(1s);
    unfinished_ = true;
    changeAt(10s);
    runTo(30s);
    EXPECT_EQ(published_, (std::vector<std::chrono::steady_clock::duration>{0s, 14s}));
}

// A server's failure is tried again after 5 s, 10 s, 20 s ... up to 5 min, a change meanwhile not
// sooner; after a success the pause starts small again.
TEST_F(LiveTiming, FailuresRetriedWithAGrowingPause) {
    outcomes_.assign(9, Outcome::UploadFailed);
    live_.start(now_);
    changeAt(1s);
    runTo(30min);
    EXPECT_EQ(published_, (std::vector<std::chrono::steady_clock::duration>{
                              0s, 5s, 15s, 35s, 75s, 155s, 315s, 615s, 915s, 1215s}));
    published_.clear();
    outcomes_.assign(1, Outcome::UploadFailed);
    changeAt(40min);
    runTo(50min);
    EXPECT_EQ(published_, (std::vector<std::chrono::steady_clock::duration>{2402s, 2407s}));
}

// A missing ADIF file (a logger's save) is tried again after the pause, or sooner once the
// file, made again, has settled.
TEST_F(LiveTiming, MissingFileTriedAgainOnItsReturn) {
    outcomes_.assign(2, Outcome::AdifMissing);
    live_.start(now_);
    runTo(6s);
    changeAt(6500ms);
    runTo(20s);
    EXPECT_EQ(published_, (std::vector<std::chrono::steady_clock::duration>{0s, 5s, 8500ms}));
}

// The connection is kept alive after 30 s without a publish or a keep-alive, never while a
// publish is due.
TEST_F(LiveTiming, KeepAliveAfterThirtySecondsOfSilence) {
    live_.start(now_);
    changeAt(50s);
    runTo(100s);
    EXPECT_EQ(published_, (std::vector<std::chrono::steady_clock::duration>{0s, 52s}));
    EXPECT_EQ(keptAlive_, (std::vector<std::chrono::steady_clock::duration>{30s, 82s}));
}

TEST_F(LiveTiming, RefusedLoginEndsTheWatch) {
    outcomes_.assign(1, Outcome::LoginRefused);
    live_.start(now_);
    runTo(1min);
    EXPECT_TRUE(live_.ended());
    EXPECT_EQ(published_.size(), 1u);
}

}  // namespace
}  // namespace tarnwick
