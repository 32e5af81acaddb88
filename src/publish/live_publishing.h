#pragma once

#include <functional>
#include <optional>

#include "publish/publish_schedule.h"
#include "publish/station_publish.h"

namespace tarnwick {

class FileWatch;

// Live publishing of a watched ADIF file: it publishes at the start, then whenever the file
// has changed and stayed unchanged for the settle time; a record still being written at the end
// of the file waits one settle time more; a missing file and a failed upload are tried again
// after a growing pause, the wanted publish never dropped; a refused login or server identity
// ends it. It has no clock or thread of its own: a loop (runLivePublishing) or a timer tells it
// the changes and calls step() when it is due.
class LivePublishing {
  public:
    using TimePoint = PublishSchedule::TimePoint;

    struct Hooks {
        std::function<PublishReport()> publish;
        std::function<bool()> unfinishedRecord;  // the file ends in a record being written
        // After each publish that ran: its report and, when it failed, when it is tried again.
        std::function<void(const PublishReport&, std::optional<TimePoint> retryAt)> reported;
    };

    LivePublishing(WatchTiming timing, Hooks hooks);

    void start(TimePoint now) { schedule_.request(now); }
    void changed(TimePoint now) { schedule_.changed(now); }

    // Publishes when a publish is due at `now`. Returns when it is to be called next; nullopt
    // when only a change brings the next publish, or when the watch has ended (ended()).
    std::optional<TimePoint> step(TimePoint now);

    // A refused login or server identity ended the watch; its report.
    bool ended() const { return ended_; }
    const PublishReport& lastReport() const { return last_; }

  private:
    PublishSchedule schedule_;
    Hooks hooks_;
    bool ended_ = false;
    PublishReport last_;
};

// The loop of a program without an event loop: starts the watch, sleeps on `watch` until the
// file changes or the next step is due, and returns once the watch was interrupted (a stop
// asked for: the publish in flight has ended) or has ended by itself. When a handle the watch
// also wakes on is ready, `ready` reads what it has and tells whether that changed the log (a
// QSO received and written to the file): a change like the file's own.
void runLivePublishing(LivePublishing& live, FileWatch& watch,
                       const std::function<PublishSchedule::TimePoint()>& now,
                       const std::function<bool()>& ready = {});

}  // namespace tarnwick
