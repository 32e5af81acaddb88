#pragma once

#include <chrono>
#include <optional>

namespace tarnwick {

// The times of a watch: how long a changed file must stay unchanged before it is published,
// the pauses before a failed publish is tried again (the first, doubled after each further
// failure up to the longest), and how long the connection kept open between publishes may stay
// silent: well below the idle time-out of FTP servers (commonly 60 s to 15 min).
struct WatchTiming {
    std::chrono::milliseconds settle = std::chrono::seconds(2);
    std::chrono::milliseconds firstRetry = std::chrono::seconds(5);
    std::chrono::milliseconds longestRetry = std::chrono::minutes(5);
    std::chrono::milliseconds keepAlive = std::chrono::seconds(30);
};

// When the watched file is to be published, from what happened and when: the caller tells it
// each change and each publish's end, and asks when the next publish is due. It keeps no clock
// of its own, so that a loop or a timer may drive it, and a test with times of its own.
class PublishSchedule {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    explicit PublishSchedule(WatchTiming timing) : timing_(timing) {}

    // A publish is wanted now (the first one of a watch).
    void request(TimePoint now);
    // The file changed: a publish is wanted once it has stayed unchanged for the settle time.
    void changed(TimePoint now);
    // The file ends in a record still being written: once per wanted publish, it waits one
    // settle time more; returns false when it waited already (the publish goes on).
    bool deferUnfinished(TimePoint now);
    // The publish succeeded: nothing is wanted until the next change.
    void published();
    // The publish failed on the server's side: it is tried again after the retry pause, which
    // grows with each failure in a row; a change meanwhile does not bring it sooner.
    void failed(TimePoint now);
    // The file could not be read (missing during a save): tried again after the retry pause or
    // once a change has settled, whichever comes first.
    void unreadable(TimePoint now);

    bool pending() const { return due_.has_value(); }
    // When the wanted publish is due; nullopt when none is wanted.
    std::optional<TimePoint> due() const { return due_; }
    // The pause before the publish is tried again, after the last failure.
    std::chrono::milliseconds retryPause() const { return retryPause_; }

  private:
    WatchTiming timing_;
    std::optional<TimePoint> due_;
    std::optional<TimePoint> retryAt_;  // no publish before this, after a server failure
    std::chrono::milliseconds retryPause_{0};
    bool deferred_ = false;
};

}  // namespace tarnwick
