/*
 * Holds the time of the next publish and moves it on each event. A server failure also sets
 * retryAt_, a floor that request() and changed() cannot go below until published() or unreadable()
 * clears it.
 */
#include "publish/publish_schedule.h"

#include <algorithm>

namespace tarnwick {

void PublishSchedule::request(TimePoint now) {
    due_ = retryAt_ ? std::max(now, *retryAt_) : now;
}

void PublishSchedule::changed(TimePoint now) {
    const TimePoint settled = now + timing_.settle;
    due_ = retryAt_ ? std::max(settled, *retryAt_) : settled;
}

bool PublishSchedule::deferUnfinished(TimePoint now) {
    if (deferred_) {
        return false;
    }
    deferred_ = true;
    due_ = now + timing_.settle;
    return true;
}

void PublishSchedule::published() {
    due_.reset();
    retryAt_.reset();
    retryPause_ = std::chrono::milliseconds(0);
    deferred_ = false;
}

void PublishSchedule::failed(TimePoint now) {
    // With the default times, failures in a row pause 5, 10, 20, 40, 80, 160, then 300 s.
    retryPause_ = retryPause_.count() == 0 ? timing_.firstRetry
                                           : std::min(retryPause_ * 2, timing_.longestRetry);
    retryAt_ = now + retryPause_;
    due_ = retryAt_;
    deferred_ = false;
}

void PublishSchedule::unreadable(TimePoint now) {
    failed(now);
    retryAt_.reset();  // a change that settles brings it sooner
}

}  // namespace tarnwick
