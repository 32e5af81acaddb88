/*
 * Drives publishing from a schedule and a set of hooks. step publishes once the scheduled time has
 * come, feeds the outcome back to the schedule and returns the next due time; runLivePublishing
 * sleeps until then or an earlier wake, passes changes on and steps again. A refused login or
 * connection sets ended_, after which step does nothing and the loop returns.
 */
#include "publish/live_publishing.h"

#include "base/file_watch.h"

namespace tarnwick {

LivePublishing::LivePublishing(WatchTiming timing, Hooks hooks)
    : schedule_(timing), hooks_(std::move(hooks)) {}

std::optional<LivePublishing::TimePoint> LivePublishing::step(TimePoint now) {
    using Outcome = PublishReport::Outcome;
    if (ended_) {
        return std::nullopt;
    }
    if (!schedule_.pending() || now < *schedule_.due()) {
        return schedule_.due();
    }
    // The schedule is asked to defer only when the record is unfinished; once it declines, the
    // publish goes ahead regardless.
    if (hooks_.unfinishedRecord && hooks_.unfinishedRecord() && schedule_.deferUnfinished(now)) {
        return schedule_.due();
    }
    last_ = hooks_.publish();
    std::optional<TimePoint> retryAt;
    switch (last_.outcome) {
        case Outcome::Published:
            schedule_.published();
            break;
        case Outcome::AdifMissing:
        case Outcome::LocalFailure:
            schedule_.unreadable(now);
            retryAt = schedule_.due();
            break;
        case Outcome::UploadFailed:
            schedule_.failed(now);
            retryAt = schedule_.due();
            break;
        case Outcome::LoginRefused:
        case Outcome::ConnectionRefused:
            ended_ = true;
            break;
        case Outcome::Stopped:
            break;  // still wanted, for whoever asks
    }
    if (hooks_.reported) {
        hooks_.reported(last_, retryAt);
    }
    return ended_ ? std::nullopt : schedule_.due();
}

void runLivePublishing(LivePublishing& live, FileWatch& watch,
                       const std::function<PublishSchedule::TimePoint()>& now,
                       const std::function<bool()>& ready) {
    live.start(now());
    for (;;) {
        const std::optional<PublishSchedule::TimePoint> next = live.step(now());
        // Checked before the wait, because the nullopt of an ended watch would otherwise turn into
        // a wait until TimePoint::max().
        if (live.ended()) {
            return;
        }
        const FileWatch::Wake wake = watch.wait(next.value_or(PublishSchedule::TimePoint::max()));
        if (wake == FileWatch::Wake::Interrupted) {
            return;
        }
        if (wake == FileWatch::Wake::Changed ||
            (wake == FileWatch::Wake::Ready && ready && ready())) {
            live.changed(now());
        }
    }
}

}  // namespace tarnwick
