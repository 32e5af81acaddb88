/*
 * The system-independent loop of the file watch: it sleeps in waitForNotice() until a notice, the
 * next poll or the caller's deadline, and reports a change only when the file's signature differs
 * from the last one seen. A notice is just a reason to look, so one that leaves the signature as
 * it was sends the loop back to sleep.
 */
#include "base/file_watch.h"

#include <algorithm>

namespace tarnwick {

FileWatch::Wake FileWatch::wait(Clock::time_point until) {
    for (;;) {
        if (interrupted_) {
            return Wake::Interrupted;
        }
        const Clock::time_point now = Clock::now();
        bool look = false;
        // Left by a wait that returned Ready while the file had a notice too; it is used up here,
        // before any sleep.
        if (fileNoticed_) {
            fileNoticed_ = false;
            look = true;
        } else if (now >= nextPoll_) {
            // Tested before the deadline, so that a run of short waits cannot put the poll off.
            // watchFolder() also renews a folder watch that was lost.
            nextPoll_ = now + pollInterval_;
            watchFolder();
            look = true;
        } else if (now >= until) {
            return Wake::TimedOut;
        } else {
            // A day at most: the systems' waits take a limited count of milliseconds.
            const auto timeout = std::min<std::chrono::milliseconds>(
                std::chrono::ceil<std::chrono::milliseconds>(std::min(until, nextPoll_) - now),
                std::chrono::hours(24));
            // The timeout was rounded up: 0.4 ms taken as 0 would make the last stretch a busy
            // loop.
            const Notice notice = waitForNotice(timeout);
            if (notice == Notice::Ready) {
                return Wake::Ready;
            }
            look = notice == Notice::File;
        }
        if (look) {
            const FileSignature signature = fileSignature(file_);
            if (signature != seen_) {
                seen_ = signature;
                return Wake::Changed;
            }
        }
    }
}

}  // namespace tarnwick
