#include "gui/publish_status.h"

#include <algorithm>

#include "conversion/log_formats.h"
#include "gui/messages.h"

namespace tarnwick::gui {

namespace {

QString timeOfDay(const QDateTime& when) {
    return when.toString(QStringLiteral("HH:mm:ss"));
}

bool isTxtFile(const std::string& name) {
    return name.size() == 5 && name.substr(1) == ".TXT";
}

}  // namespace

QString filesOutOf(int count, int total) {
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char* word = count == 1                                                   ? kFileOne
                       : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? kFileFew
                                                                                    : kFileMany;
    return QString::fromUtf8(kFilesOutOf).arg(count).arg(QString::fromUtf8(word)).arg(total);
}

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
        const char* text = report.outcome == Outcome::AdifMissing    ? kNoAdifRetry
                           : report.outcome == Outcome::LocalFailure ? kLocalFailureRetry
                                                                     : kNoConnectionRetry;
        return QString::fromUtf8(text).arg(timeOfDay(retryAt));
    }
    return QString::fromUtf8(kNotPublished).arg(QString::fromStdString(report.error));
}

}  // namespace tarnwick::gui
