/*
 * Turns datagrams from a set of UDP sockets into changes of one ADIF log, telling the results on
 * the output stream. The constructor opens the listeners, wakeWith() ties them to a FileWatch, and
 * takeWaiting() empties them, sending each datagram through take() to the decoder and on to the
 * QsoLog. Refused or unreadable datagrams go to passOver(), which keeps a count for each sender.
 * finish() tells the counts still open, so it belongs after the last takeWaiting().
 */
#include "cli/qso_reception.h"

#include <stdexcept>

#include "cli/messages.h"
#include "publish/upload.h"
#include "sources/datagram_decoding.h"

namespace tarnwick::cli {

namespace {

constexpr auto kPassedOverTold = std::chrono::minutes(1);

const char* outcomeText(QsoLog::Outcome outcome) {
    switch (outcome) {
        case QsoLog::Outcome::Recorded:
            return kQsoReceived;
        case QsoLog::Outcome::Duplicate:
            return kQsoRepeated;
        case QsoLog::Outcome::Replaced:
            return kQsoChanged;
        case QsoLog::Outcome::Added:
            return kQsoChangedAdded;
        case QsoLog::Outcome::Deleted:
            return kQsoDeleted;
        case QsoLog::Outcome::NotFound:
            return kQsoNotFound;
    }
    return "";
}

}  // namespace

QsoReception::QsoReception(const std::vector<ListenSource>& sources,
                           const std::vector<Ipv4Network>& allowed,
                           const std::filesystem::path& adifFile, std::ostream& out)
    : log_(adifFile), out_(out) {
    for (const ListenSource& source : sources) {
        listeners_.push_back(
            std::make_unique<UdpListener>(source, acceptedSenders(source, allowed)));
    }
}

void QsoReception::wakeWith(FileWatch& watch) const {
    // listeners_ is filled only in the constructor, so one call covers all the sockets.
    for (const auto& listener : listeners_) {
        watch.wakeWhenReady(listener->readyHandle());
    }
}

bool QsoReception::takeWaiting() {
    bool changed = false;
    for (const auto& listener : listeners_) {
        while (const std::optional<Datagram> datagram = listener->receive()) {
            // take() stands left of the || so that it runs for each datagram; with `changed`
            // first, the short circuit would drop those received after the first change.
            changed = take(*listener, *datagram) || changed;
        }
    }
    return changed;
}

bool QsoReception::take(const UdpListener& listener, const Datagram& datagram) {
    // The sender is checked before decoding, so bytes from a refused address never reach a
    // decoder.
    if (!datagram.accepted) {
        passOver(datagram, kSenderNotAllowed);
        return false;
    }
    const DecodedDatagram decoded = decodeDatagram(listener.source().format, datagram.bytes);
    if (!decoded.error.empty()) {
        passOver(datagram, decoded.error);
        return false;
    }
    bool changed = false;
    for (const ReceivedQso& qso : decoded.qsos) {
        // The try is inside the loop: a QSO that cannot be written gets its own line, and the rest
        // of the datagram is still applied.
        try {
            const QsoLog::Applied applied = log_.apply(qso);
            out_ << uploadTimeStamp() << outcomeText(applied.outcome) << applied.summary
                 << std::endl;
            changed = changed || (applied.outcome != QsoLog::Outcome::Duplicate &&
                                  applied.outcome != QsoLog::Outcome::NotFound);
        } catch (const std::runtime_error& error) {
            out_ << uploadTimeStamp() << kQsoNotWritten
                 << QsoLog::recordText(qso.fields.empty() ? qso.key : qso.fields) << ": "
                 << error.what() << std::endl;
        }
    }
    return changed;
}

void QsoReception::passOver(const Datagram& datagram, const std::string& why) {
    const Clock::time_point now = Clock::now();
    const auto [entry, first] = passedOver_.try_emplace(datagram.sender);
    PassedOver& passed = entry->second;
    // With refusals from one address at 0, 10, 59 and 61 seconds, the first is told, the next two
    // are counted, and the last prints the count 2 and then its own line, which starts a new
    // minute. The port plays no part in the key.
    if (!first && now - passed.told < kPassedOverTold) {
        ++passed.untold;
        return;
    }
    tellPassedOver(datagram.sender, passed);
    out_ << uploadTimeStamp() << kDatagramRefused
         << endpointText(datagram.sender, datagram.senderPort) << ": " << why << std::endl;
    passed.told = now;
}

void QsoReception::tellPassedOver(Ipv4Address sender, PassedOver& passed) {
    if (passed.untold > 0) {
        out_ << uploadTimeStamp() << kDatagramsPassedOver << passed.untold
             << kDatagramsPassedOverFrom << ipv4Text(sender) << std::endl;
        // The reset keeps finish() from telling the same count again.
        passed.untold = 0;
    }
}

void QsoReception::finish() {
    for (auto& [sender, passed] : passedOver_) {
        tellPassedOver(sender, passed);
    }
}

}  // namespace tarnwick::cli
