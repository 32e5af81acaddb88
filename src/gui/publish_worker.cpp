/*
 * Carries out publishing on a thread of its own and brings the results back as signals on this
 * object's thread. start() builds a Run with the client, the publisher and, for automatic runs,
 * the file watch and possibly a reception; the thread then publishes once or drives a
 * LivePublishing. Its results travel back as queued calls marked with the run's generation. A run
 * ends either through runEnded(), which the thread posts last, or through stop(); both join the
 * thread, drop the Run and emit finished. New settings cross over in Run::updated, under its
 * mutex.
 */
#include "gui/publish_worker.h"

#include <QMetaObject>
#include <chrono>
#include <mutex>
#include <optional>

#include "base/file_io.h"
#include "base/file_watch.h"
#include "conversion/adif_tail.h"
#include "publish/live_publishing.h"

namespace tarnwick::gui {

namespace {
using Clock = PublishSchedule::Clock;

// Converts by the distance from now: a point 60 s ahead becomes the current date and time plus
// 60000 ms.
QDateTime wallTime(Clock::time_point when) {
    const auto fromNow = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
    return QDateTime::currentDateTime().addMSecs(fromNow.count());
}
}  // namespace

// What a run shares between the window's thread (which stops it) and its own.
struct PublishWorker::Run {
    // Members are destroyed in reverse order, so the publisher goes before the client it was built
    // on, and the reception before the watch it was tied to. Keep this order.
    std::unique_ptr<FtpClient> client;
    std::unique_ptr<StationPublisher> publisher;
    std::unique_ptr<FileWatch> watch;         // automatic runs only
    std::unique_ptr<QsoReception> reception;  // automatic runs that listen
    std::mutex mutex;                         // guards `updated`
    // Settings waiting for the next publish. Only the newest are kept: a second update() before
    // that publish replaces the first.
    std::optional<StationPublishSettings> updated;

    // Called on the run's thread. The lock covers only the taking over of new settings and is
    // released before the publish, so update() on the window's thread never waits for a transfer.
    PublishReport publish() {
        {
            const std::lock_guard lock(mutex);
            if (updated) {
                publisher->update(std::move(*updated));
                // A moved-from optional still holds a value; without the reset the next publish
                // would take over the emptied settings again.
                updated.reset();
            }
        }
        return publisher->publish();
    }
};

PublishWorker::PublishWorker(QObject* parent) : QObject(parent) {}

// The thread has to be joined before thread_ is destroyed, since destroying a joinable std::thread
// terminates the program.
PublishWorker::~PublishWorker() {
    stop();
}

void PublishWorker::publishOnce(StationPublishSettings settings) {
    start(std::move(settings), false, {}, {});
}

void PublishWorker::startAutomatic(StationPublishSettings settings, WatchTiming timing,
                                   const ListenSettings& listening) {
    start(std::move(settings), true, timing, listening);
}

void PublishWorker::start(StationPublishSettings settings, bool automatic, WatchTiming timing,
                          const ListenSettings& listening) {
    if (running()) {
        return;
    }
    auto run = std::make_shared<Run>();
    // Taken before the settings are moved into the publisher; the watch, the reception and the
    // check for an unfinished record all use this copy.
    const std::filesystem::path adifFile = pathFromUtf8(settings.adifPath);
    if (automatic) {
        run->watch = std::make_unique<FileWatch>(adifFile);
    }
    run->client = makeFtpClient();
    run->publisher = std::make_unique<StationPublisher>(*run->client, std::move(settings));
    run->publisher->setKeepConnection(automatic);
    // Everything the thread tells goes to this object's thread as a queued call; a call still
    // queued when this object is gone, or once the run was stopped, is dropped.
    const std::uint64_t generation = ++generation_;
    // The generation is copied into each call. A call of run 1 that is still queued when run 2 has
    // started finds generation_ at 2 and does nothing, although run_ is set again.
    const auto post = [this, generation](auto call) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, call = std::move(call)] {
                if (run_ && generation == generation_) {
                    call();
                }
            },
            Qt::QueuedConnection);
    };
    if (automatic && !listening.sources.empty()) {
        run->reception = std::make_unique<QsoReception>(
            listening, adifFile, [this, post](const ReceptionEvent& event) {
                post([this, event] { emit received(event); });
            });
        run->reception->wakeWith(*run->watch);
    }
    run->publisher->setLogLineHook([this, post](const std::string& line) {
        post([this, text = QString::fromUtf8(line)] { emit logLine(text); });
    });
    // Set only after the watch and the reception were made, so an exception from either leaves the
    // object with no run and free to start another.
    run_ = run;
    automatic_ = automatic;

    // Everything is captured by value, since start() returns while the thread works; the shared
    // Run lives at least as long as the thread's function. thread_ is free to be assigned because
    // both ways of ending a run join it first.
    thread_ = std::thread([this, run, post, automatic, timing, adifFile] {
        if (!automatic) {
            const PublishReport report = run->publish();
            // One call does both, so reported comes before finished, and running() is still true
            // when reported is emitted.
            post([this, report] {
                emit reported(report, QDateTime());
                runEnded(false, report);
            });
            return;
        }
        LivePublishing live(
            timing,
            {
                .publish = [&] { return run->publish(); },
                .unfinishedRecord = [&] { return fileEndsInUnfinishedRecord(adifFile); },
                .reported =
                    [&](const PublishReport& report, std::optional<Clock::time_point> retryAt) {
                        // A publish cut short by stop() gets no report of its own; finished tells
                        // of the end.
                        if (report.outcome == PublishReport::Outcome::Stopped) {
                            return;
                        }
                        post([this, report, at = retryAt ? wallTime(*retryAt) : QDateTime()] {
                            emit reported(report, at);
                        });
                    },
                .keepAlive =
                    [&](std::chrono::milliseconds replyTimeout) {
                        run->publisher->keepAlive(replyTimeout);
                    },
            });
        QsoReception* reception = run->reception.get();
        runLivePublishing(
            live, *run->watch, [] { return Clock::now(); },
            [reception] { return reception != nullptr && reception->takeWaiting(); });
        if (reception != nullptr) {
            reception->finish();
        }
        // The values are copied out, as `live` is gone by the time the call runs.
        post([this, refused = live.ended(), last = live.lastReport()] { runEnded(refused, last); });
    });
}

// Takes effect at the next Run::publish(); a publish under way keeps its settings. The watch stays
// on the file it was made for, so the ADIF path must be unchanged.
void PublishWorker::update(StationPublishSettings settings) {
    if (run_) {
        const std::lock_guard lock(run_->mutex);
        run_->updated = std::move(settings);
    }
}

// Runs on this object's thread as the run's last posted call, so the join is short. The join and
// the reset come before the signal, so a slot on finished may start a new run at once.
void PublishWorker::runEnded(bool refused, const PublishReport& last) {
    if (thread_.joinable()) {
        thread_.join();
    }
    run_.reset();
    emit finished(refused, last);
}

void PublishWorker::stop() {
    if (!run_) {
        return;
    }
    // The thread may be in the middle of a publish or waiting on the watch, so both are told
    // before the join; otherwise the join would last until the work or the wait ended by itself.
    run_->publisher->stop();
    if (run_->watch) {
        run_->watch->interrupt();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // The thread's calls still queued find no run and are dropped.
    const PublishReport last;
    run_.reset();
    emit finished(false, last);
}

}  // namespace tarnwick::gui
