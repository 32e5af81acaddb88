/*
 * Publishes a station's log: converts the ADIF file into the local directory, uploads the changed
 * files and sums up the result in one report. The conversion and the upload objects live across
 * publishes, so later runs can continue from the earlier ones. LogCollector stands in for a user
 * interface, keeping the upload's lines and last notice for the report. Failures while converting
 * or uploading that derive from std::exception become outcomes of the report instead of leaving
 * publish.
 */
#include "publish/station_publish.h"

#include "base/file_io.h"
#include "conversion/log_formats.h"
#include "publish/live_conversion.h"
#include "publish/messages.h"
#include "web/published_files.h"

namespace tarnwick {

class StationPublisher::LogCollector : public UploadView {
  public:
    void clearLog() override { lines.clear(); }
    void appendLogLine(const std::string& line) override {
        lines.push_back(line);
        // Calling an empty std::function would throw, so no hook is a valid state.
        if (hook) {
            hook(line);
        }
    }
    void showNotice(const std::string& text) override { notice = text; }
    void uploadFinished() override {}

    std::vector<std::string> lines;
    std::string notice;
    std::function<void(const std::string&)> hook;
};

StationPublisher::StationPublisher(FtpClient& client, StationPublishSettings settings)
    : client_(client),
      settings_(std::move(settings)),
      log_(std::make_unique<LogCollector>()),
      upload_(std::make_unique<Upload>(client_, *log_)),
      conversion_(std::make_unique<LiveConversion>(settings_.adifPath,
                                                   pathFromLocal8Bit(settings_.localDir))) {
    // The check reads stopped_ each time the upload asks, so a stop can take effect during a run.
    upload_->setStopCheck([this] { return stopped_.load(); });
}

StationPublisher::~StationPublisher() = default;

void StationPublisher::setKeepConnection(bool keep) {
    upload_->setKeepConnection(keep);
}

// Does nothing without a connection; it does not open one.
void StationPublisher::keepAlive(std::chrono::milliseconds replyTimeout) {
    if (client_.connected()) {
        client_.keepAlive(replyTimeout);
    }
}

// The comparison must come before the move, which overwrites the old paths. Other changes keep the
// conversion and its progress, and take effect at the next publish.
void StationPublisher::update(StationPublishSettings settings) {
    // Another ADIF file or local directory is converted afresh.
    if (settings.adifPath != settings_.adifPath || settings.localDir != settings_.localDir) {
        conversion_ = std::make_unique<LiveConversion>(settings.adifPath,
                                                       pathFromLocal8Bit(settings.localDir));
    }
    settings_ = std::move(settings);
}

void StationPublisher::setLogLineHook(std::function<void(const std::string&)> hook) {
    log_->hook = std::move(hook);
}

PublishReport StationPublisher::publish() {
    using Outcome = PublishReport::Outcome;
    const auto start = std::chrono::steady_clock::now();
    PublishReport report;
    // A copy, so that the names added below do not pile up in settings_ from one publish to the
    // next.
    UploadRequest request = settings_.request;
    request.changedOnly = true;
    if (settings_.searchPage) {
        request.extraFiles.push_back(kSearchPageFileName);
    }
    for (const std::string& name : publishedFileNames()) {
        request.extraFiles.push_back(name);
    }
    // Counted after the extra names are in, so this is the number of files asked for, not of those
    // that changed or were stored.
    report.files = static_cast<int>(kInitials.size() + request.extraFiles.size());
    // Returns a copy of the report, so failure, failedFile and the other fields must be set before
    // the call. The duration runs up to this moment.
    const auto finish = [&](Outcome outcome, std::string error = {}) {
        report.outcome = outcome;
        report.error = std::move(error);
        report.duration = std::chrono::steady_clock::now() - start;
        return report;
    };

    if (!isExistingFile(pathFromUtf8(settings_.adifPath))) {
        return finish(Outcome::AdifMissing, adifNotFoundMessage(settings_.adifPath));
    }
    try {
        // The bytes appended since the last publish, or the whole file.
        const LiveConversion::Result converted = conversion_->update();
        if (converted.created.outcome != LogCreationResult::Outcome::Created) {
            return finish(Outcome::AdifMissing, converted.created.message);
        }
        // Written before the upload, because the request already names this file.
        if (settings_.searchPage) {
            writeSearchPage(pathFromLocal8Bit(settings_.localDir), *settings_.searchPage);
        }
        report.qsos = converted.status.qsos;
    } catch (const std::exception& e) {
        // The ADIF file went during a save, or a file could not be written.
        return finish(isExistingFile(pathFromUtf8(settings_.adifPath)) ? Outcome::LocalFailure
                                                                       : Outcome::AdifMissing,
                      e.what());
    }

    // Stays NoConnection when run throws; the checks on stopped and error then return before the
    // switch is reached.
    UploadOutcome uploaded = UploadOutcome::NoConnection;
    std::string error;
    bool stopped = false;
    upload_->setSecurity(settings_.security);
    upload_->setRecordFile(settings_.recordFile);
    try {
        uploaded = upload_->run(request);
    } catch (const UploadStopped&) {
        stopped = true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Read after a throw as well, so the files stored before a failure or a stop are still
    // reported.
    const UploadReport& done = upload_->report();
    report.storedNames = done.storedNames;
    report.uploadLog = log_->lines;
    // Tells of a refused rename only once in the publisher's life: the first refusal gives true, a
    // second one false. The flag must be updated after this line, or even the first would be
    // hidden.
    report.renameRefused = done.renameRefused && !renameRefusedBefore_;
    renameRefusedBefore_ = renameRefusedBefore_ || done.renameRefused;
    if (stopped) {
        return finish(Outcome::Stopped);
    }
    // Tested before the general error, which would otherwise report a full disk as a plain store
    // failure.
    if (!done.diskFullFile.empty()) {
        report.failure = PublishReport::Failure::DiskFull;
        report.failedFile = done.diskFullFile;
        return finish(Outcome::UploadFailed, kDiskFull + done.diskFullFile + ": " + error);
    }
    if (!error.empty()) {
        // A named file takes precedence over a lost connection, so a connection that broke while
        // storing counts as Store. With neither, failure keeps its default.
        if (!done.failedFile.empty()) {
            report.failure = PublishReport::Failure::Store;
            report.failedFile = done.failedFile;
        } else if (done.connectionLost) {
            report.failure = PublishReport::Failure::Connection;
        }
        return finish(Outcome::UploadFailed, error);
    }
    // Reached only when no error text was caught. NoConnection leaves the switch to be told apart
    // below: refused connection, refused login, or else a failed connection.
    switch (uploaded) {
        case UploadOutcome::Completed:
            return finish(Outcome::Published);
        case UploadOutcome::MissingFields:
        case UploadOutcome::NoTxtFiles:
            return finish(Outcome::LocalFailure, log_->notice);
        case UploadOutcome::NoConnection:
            break;
    }
    if (done.connectionRefused) {
        return finish(Outcome::ConnectionRefused, upload_->connectionError());
    }
    if (done.loginRefused) {
        return finish(Outcome::LoginRefused, upload_->connectionError());
    }
    report.failure = PublishReport::Failure::Connection;
    return finish(Outcome::UploadFailed, upload_->connectionError());
}

}  // namespace tarnwick
