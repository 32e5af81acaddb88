/*
 * Turns the report of an ended publish into one line of text for the status bar. publishStatusText
 * chooses by outcome: a successful publish is told by the number of TXT files stored, a stopped
 * one by a fixed text, and for the others whatFailed names the failure. The retry time then
 * decides whether the line announces another attempt or closes with the full reason. The functions
 * keep no state, and the current time is passed in by the caller.
 */
#include "gui/publish_status.h"

#include <algorithm>

#include "conversion/log_formats.h"
#include "gui/messages.h"

namespace tarnwick::gui {

namespace {

QString timeOfDay(const QDateTime& when) {
    return when.toString(QStringLiteral("HH:mm:ss"));
}

// Counts only names of one character before an upper-case ".TXT": "J.TXT" does, "AB.TXT" and
// "J.txt" do not. The size is checked first, so substr(1) has something to cut.
bool isTxtFile(const std::string& name) {
    return name.size() == 5 && name.substr(1) == ".TXT";
}

}  // namespace

QString filesOutOf(int count, int total) {
    // The singular is for exactly 1, so 21 takes the "many" form. 22 ends in 2 and takes "few",
    // but 12 and 112 have 12 as their last two digits and take "many".
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char* word = count == 1                                                   ? kFileOne
                       : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? kFileFew
                                                                                    : kFileMany;
    return QString::fromUtf8(kFilesOutOf).arg(count).arg(QString::fromUtf8(word)).arg(total);
}

namespace {

// A reply that tells of a transfer broken off rather than refused, or no reply at all (the
// data connection broke).
bool brokenOff(const std::string& reply) {
    // The size test must come first, as begin() + 3 needs three characters. An empty text or one
    // without a leading code counts as broken off; "550 ..." has a code that is neither 426 nor
    // 451, so it counts as refused.
    const bool coded =
        reply.size() >= 3 &&
        std::all_of(reply.begin(), reply.begin() + 3, [](char c) { return c >= '0' && c <= '9'; });
    return !coded || reply.starts_with("426") || reply.starts_with("451");
}

// What failed in a publish that did not succeed, as the status bar names it.
QString whatFailed(const PublishReport& report) {
    using Outcome = PublishReport::Outcome;
    using Failure = PublishReport::Failure;
    const QString error = QString::fromStdString(report.error);
    const QString file = QString::fromStdString(report.failedFile);
    switch (report.outcome) {
        case Outcome::AdifMissing:
            return QString::fromUtf8(kNoAdif);
        case Outcome::LocalFailure:
            return QString::fromUtf8(kLocalFailure);
        case Outcome::UploadFailed:
            break;
        default:
            return error;
    }
    switch (report.failure) {
        case Failure::Connection:
            return QString::fromUtf8(kNoConnection);
        case Failure::Store:
            // The two-argument arg() fills both places in one pass, so a "%1" inside the server's
            // text stays as it is.
            return QString::fromUtf8(brokenOff(report.error) ? kStoreBroken : kStoreRefused)
                .arg(file, error);
        case Failure::DiskFull:
            return QString::fromUtf8(kDiskFull).arg(file, error);
        case Failure::None:
            break;
    }
    return QString::fromUtf8(kUploadError).arg(error);
}

}  // namespace

QString publishStatusText(const PublishReport& report, const QDateTime& retryAt,
                          const QDateTime& now) {
    using Outcome = PublishReport::Outcome;
    if (report.outcome == Outcome::Published) {
        const auto txtFiles =
            std::count_if(report.storedNames.begin(), report.storedNames.end(), isTxtFile);
        return QString::fromUtf8(kPublishedAt)
            .arg(timeOfDay(now),
                 filesOutOf(static_cast<int>(txtFiles), static_cast<int>(kInitials.size())));
    }
    if (report.outcome == Outcome::Stopped) {
        return QString::fromUtf8(kPublishStopped);
    }
    if (retryAt.isValid()) {
        return QString::fromUtf8(kRetryAt).arg(whatFailed(report), timeOfDay(retryAt));
    }
    // Told once: with the reason of a failure that the short text leaves out.
    QString what = whatFailed(report);
    // The fixed texts, such as the one for a lost connection, hold no error, so it is added here.
    // A store's text already has the error filled in, and the check keeps it from appearing twice.
    if (!report.error.empty() && !what.contains(QString::fromStdString(report.error))) {
        what += QStringLiteral(": ") + QString::fromStdString(report.error);
    }
    return QString::fromUtf8(kNotPublished).arg(what);
}

}  // namespace tarnwick::gui
