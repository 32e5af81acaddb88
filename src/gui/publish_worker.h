#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <thread>

#include "publish/publish_schedule.h"
#include "publish/station_publish.h"
#include "sources/qso_reception.h"

namespace tarnwick::gui {

// Runs a station's publish off the window's thread: once, or automatically (the ADIF file
// watched and published as tarnwick-cli's watch does: settle time, retries after a growing
// pause, a refused login or server identity ends it), listening besides to the loggers named
// (their QSOs written to the ADIF file and published as its changes). What happens comes back
// as signals on
// the window's thread. One run at a time; stop() ends it and waits for its thread.
class PublishWorker : public QObject {
    Q_OBJECT
  public:
    explicit PublishWorker(QObject* parent = nullptr);
    ~PublishWorker() override;

    bool running() const { return run_ != nullptr; }
    bool automatic() const { return running() && automatic_; }

    // Starts one publish; nothing when a run is going on.
    void publishOnce(StationPublishSettings settings);
    // Starts the automatic publishing of settings.adifPath, with `listening`'s sources; nothing
    // when a run is going on. Throws std::runtime_error when the system refuses to watch the
    // file, ListenError when a source's port cannot be listened on.
    void startAutomatic(StationPublishSettings settings, WatchTiming timing,
                        const ListenSettings& listening = {});
    // The settings of the run's publishes from its next one on (the same login and ADIF file);
    // nothing when no run is going on.
    void update(StationPublishSettings settings);
    // Stops the run before its next file and waits for its thread.
    void stop();

  signals:
    // An upload log line (time stamp and event text), as it is written.
    void logLine(const QString& line);
    // A publish has ended; `retryAt` (an automatic run's failure) when it is tried again,
    // invalid when it is not.
    void reported(const tarnwick::PublishReport& report, const QDateTime& retryAt);
    // Something came on a listened port: a QSO recorded, a datagram passed over, ...
    void received(const tarnwick::ReceptionEvent& event);
    // The run has ended: the one publish is done, a stop was asked for, or the server refused
    // the login or its identity (`refused`, the automatic run's last report).
    void finished(bool refused, const tarnwick::PublishReport& last);

  private:
    struct Run;
    void start(StationPublishSettings settings, bool automatic, WatchTiming timing,
               const ListenSettings& listening);
    void runEnded(bool refused, const PublishReport& last);

    std::shared_ptr<Run> run_;
    std::thread thread_;
    bool automatic_ = false;
    std::uint64_t generation_ = 0;  // of the run last started
};

}  // namespace tarnwick::gui
