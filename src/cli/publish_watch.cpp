/*
 * Keeps one station published until a stop signal or a refusal by the server. The publisher, the
 * file watch and the optional reception of QSOs are joined by callbacks: the loop asks for a
 * publish, and its report comes back to be printed as one line. The reception wakes the same watch
 * that follows the ADIF file, so received QSOs and file changes drive a single loop. After the
 * loop, the state of the live publishing decides between the refusal's exit code and success.
 */
#include "cli/publish_watch.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "base/file_io.h"
#include "base/file_watch.h"
#include "cli/messages.h"
#include "cli/stop_signals.h"
#include "conversion/adif_tail.h"
#include "conversion/log_formats.h"
#include "publish/live_publishing.h"

namespace tarnwick::cli {

namespace {

using Clock = PublishSchedule::Clock;

std::string seconds(Clock::duration duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(duration).count());
    return text;
}

// The local time of day at which a steady-clock time comes.
std::string timeOfDay(Clock::time_point when) {
    // A steady-clock time has no calendar meaning, so its distance from now is added to the wall
    // clock: a retry due in 30 s, asked at 12:00:00, gives 12:00:30.
    const auto wall =
        std::chrono::system_clock::now() +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(when - Clock::now());
    const std::time_t time = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string publishedLine(const PublishReport& report) {
    int txtFiles = 0;
    std::string others;
    for (const std::string& name : report.storedNames) {
        // The station's files are named by one character, as in "0.TXT", which makes five in all;
        // other names are listed after the count. Two such files and "page.html" give "2 z 36 +
        // page.html".
        if (name.size() == 5 && name.substr(1) == ".TXT") {
            ++txtFiles;
        } else {
            others += (others.empty() ? kPublishedMore : kPublishedNext) + name;
        }
    }
    std::string line = uploadTimeStamp() + kPublished + std::to_string(report.qsos) +
                       kPublishedFiles + std::to_string(txtFiles) + kPublishedOf +
                       std::to_string(kInitials.size()) + others + kPublishedNext +
                       seconds(report.duration);
    if (report.renameRefused) {
        line += kPublishedWithoutRename;
    }
    return line;
}

// The line of what came on a listened port.
std::string receptionLine(const ReceptionEvent& event) {
    using Kind = ReceptionEvent::Kind;
    std::string line = uploadTimeStamp();
    switch (event.kind) {
        case Kind::Applied:
            return line + " " + outcomeText(event.outcome) + event.qso;
        case Kind::NotWritten:
            return line + kQsoNotWritten + event.qso + ": " + event.why;
        case Kind::Refused:
            return line + kDatagramRefused + endpointText(event.sender, event.senderPort) + ": " +
                   (event.notAllowed ? std::string(kSenderNotAllowed) : event.why);
        case Kind::PassedOver:
            return line + kDatagramsPassedOver + std::to_string(event.count) +
                   kDatagramsPassedOverFrom + ipv4Text(event.sender);
    }
    // Reached only by a kind that has no case above; the line is then the time stamp alone.
    return line;
}

std::string failureLine(const PublishReport& report, Clock::time_point retryAt) {
    using Outcome = PublishReport::Outcome;
    const char* what = report.outcome == Outcome::AdifMissing    ? kFailedAdifMissing
                       : report.outcome == Outcome::LocalFailure ? kFailedLocalFiles
                                                                 : kFailedUpload;
    std::string line = uploadTimeStamp() + what;
    if (report.failure == PublishReport::Failure::Store) {
        line += " " + report.failedFile;  // the store that the server refused or broke off
    }
    line += ": " + report.error;
    // Files stored before the failure are counted, so the reader knows that the server already
    // holds part of the new set.
    if (!report.storedNames.empty()) {
        line += kFailedStoredBefore + std::to_string(report.storedNames.size()) + ")";
    }
    line += kRetryAt + timeOfDay(retryAt) + kRetryIn + seconds(retryAt - Clock::now()) + ")";
    // The other outcomes arise from local files, so for them the line adds that a change of the
    // file also brings a new try.
    if (report.outcome != Outcome::UploadFailed) {
        line += kRetryOrChange;
    }
    return line;
}

}  // namespace

int runPublishWatch(StationPublishSettings settings, WatchTiming timing, Output& output,
                    const ListenSettings& listen) {
    // Taken before settings is moved into the publisher; the reception, the watch and the
    // unfinished-record check all use this path.
    const std::filesystem::path adifFile = pathFromUtf8(settings.adifPath);
    std::unique_ptr<QsoReception> reception;
    if (!listen.sources.empty()) {
        try {
            reception = std::make_unique<QsoReception>(
                listen, adifFile, [&output](const ReceptionEvent& event) {
                    output.out << receptionLine(event) << std::endl;
                });
        } catch (const ListenError& error) {
            // Returns before the publisher exists, so a source that cannot be listened on means
            // that nothing is published.
            output.err << error.what() << "\n";
            return kExitError;
        }
    }
    const auto client = makeFtpClient();
    StationPublisher publisher(*client, std::move(settings));
    publisher.setKeepConnection(true);
    FileWatch watch(adifFile);
    if (reception) {
        reception->wakeWith(watch);
    }

    LivePublishing live(
        timing,
        {
            .publish = [&] { return publisher.publish(); },
            .unfinishedRecord = [&] { return fileEndsInUnfinishedRecord(adifFile); },
            .reported =
                [&](const PublishReport& report, std::optional<Clock::time_point> retryAt) {
                    if (report.outcome == PublishReport::Outcome::Published) {
                        // The flush lets a reader of a pipe or log file see each line as it
                        // happens, since the watch may run for long.
                        output.out << publishedLine(report) << std::endl;
                    } else if (retryAt) {
                        output.out << failureLine(report, *retryAt) << std::endl;
                    }
                },
            .keepAlive =
                [&](std::chrono::milliseconds replyTimeout) { publisher.keepAlive(replyTimeout); },
        });
    // A stop may come during a publish or during the wait for a change, so both are told. The
    // handler holds references to them, and being declared later, signals is destroyed before
    // either.
    StopSignals signals([&] {
        publisher.stop();
        watch.interrupt();
    });
    // Without listening, the last callback gives false and the file watch alone brings new work.
    runLivePublishing(
        live, watch, [] { return Clock::now(); },
        [&] { return reception && reception->takeWaiting(); });
    signals.finished();
    // Finished while the watch still exists: the reception was given it to wake, but is declared
    // earlier and so destroyed later.
    if (reception) {
        reception->finish();
    }

    // True for a refusal by the server, false after a stop signal. The upload log is printed here
    // because the lines of the watch do not carry it.
    if (live.ended()) {
        const PublishReport& report = live.lastReport();
        for (const std::string& line : report.uploadLog) {
            output.out << line << "\n";
        }
        output.out << uploadTimeStamp() << kWatchEnded << kWatchRefused
                   << (report.outcome == PublishReport::Outcome::LoginRefused
                           ? kWatchRefusedLogin
                           : kWatchRefusedConnection)
                   << std::endl;
        output.err << report.error << "\n";
        return kExitError;
    }
    output.out << uploadTimeStamp() << kWatchEnded << std::endl;
    return kExitOk;
}

}  // namespace tarnwick::cli
