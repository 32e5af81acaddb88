#include "publish/live_publishing.h"

#include <algorithm>

#include "base/file_watch.h"

namespace tarnwick {

namespace {
// The longest wait for the reply to a keep-alive.
constexpr std::chrono::milliseconds kKeepAliveReply = std::chrono::seconds(10);
}  // namespace

LivePublishing::LivePublishing(WatchTiming timing, Hooks hooks)
    : timing_(timing), schedule_(timing), hooks_(std::move(hooks)) {}

std::optional<LivePublishing::TimePoint> LivePublishing::step(TimePoint now) {
    if (ended_) {
        return std::nullopt;
    }
    if (schedule_.pending() && now >= *schedule_.due()) {
        publishNow(now);
        if (ended_) {
            return std::nullopt;
        }
    } else if (keepAliveAt_ && now >= *keepAliveAt_) {
        hooks_.keepAlive(std::min(timing_.keepAlive, kKeepAliveReply));
        keepAliveAt_ = now + timing_.keepAlive;
    }
    const std::optional<TimePoint> due = schedule_.due();
    if (!keepAliveAt_ || (due && *due < *keepAliveAt_)) {
        return due;
    }
    return keepAliveAt_;
}

void LivePublishing::publishNow(TimePoint now) {
    using Outcome = PublishReport::Outcome;
    if (hooks_.unfinishedRecord && hooks_.unfinishedRecord() && schedule_.deferUnfinished(now)) {
        return;
    }
    last_ = hooks_.publish();
    if (hooks_.keepAlive) {
        keepAliveAt_ = now + timing_.keepAlive;
    }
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
}

void runLivePublishing(LivePublishing& live, FileWatch& watch,
                       const std::function<PublishSchedule::TimePoint()>& now,
                       const std::function<bool()>& ready) {
    live.start(now());
    for (;;) {
        const std::optional<PublishSchedule::TimePoint> next = live.step(now());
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
