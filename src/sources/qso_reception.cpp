/*
 * Drains the listeners' sockets and carries each datagram through three steps: the sender check,
 * the decoding by its source's format, and the log, with one event told for each QSO. A datagram
 * that fails one of the first two goes to passOver(), which keeps a time and a count for each
 * sender so that a stream of unreadable datagrams does not flood the teller. finish() tells the
 * counts still held, so it belongs after the last takeWaiting().
 */
#include "sources/qso_reception.h"

#include <stdexcept>

#include "sources/datagram_decoding.h"

namespace tarnwick {

namespace {
constexpr auto kPassedOverTold = std::chrono::minutes(1);
}  // namespace

QsoReception::QsoReception(const ListenSettings& settings, const std::filesystem::path& adifFile,
                           Tell tell)
    : log_(adifFile), tell_(std::move(tell)) {
    for (const ListenSource& source : settings.sources) {
        listeners_.push_back(
            std::make_unique<UdpListener>(source, acceptedSenders(source, settings.allowed)));
    }
}

void QsoReception::wakeWith(FileWatch& watch) const {
    for (const auto& listener : listeners_) {
        watch.wakeWhenReady(listener->readyHandle());
    }
}

bool QsoReception::takeWaiting() {
    bool changed = false;
    for (const auto& listener : listeners_) {
        while (const std::optional<Datagram> datagram = listener->receive()) {
            // take() stands first in the condition: after `||` it would be skipped once `changed`
            // is true, and the datagram would be lost.
            changed = take(*listener, *datagram) || changed;
        }
    }
    return changed;
}

bool QsoReception::take(const UdpListener& listener, const Datagram& datagram) {
    if (!datagram.accepted) {
        passOver(datagram, {}, true);
        return false;
    }
    const DecodedDatagram decoded = decodeDatagram(listener.source().format, datagram.bytes);
    if (!decoded.error.empty()) {
        passOver(datagram, decoded.error, false);
        return false;
    }
    bool changed = false;
    for (const ReceivedQso& qso : decoded.qsos) {
        ReceptionEvent event;
        // Caught for each QSO, so that one the file refuses does not keep the datagram's others
        // from being tried.
        try {
            const QsoLog::Applied applied = log_.apply(qso);
            event.outcome = applied.outcome;
            event.qso = applied.summary;
            changed = changed || (applied.outcome != QsoLog::Outcome::Duplicate &&
                                  applied.outcome != QsoLog::Outcome::NotFound);
        } catch (const std::runtime_error& error) {
            event.kind = ReceptionEvent::Kind::NotWritten;
            event.qso = QsoLog::recordText(qso.fields.empty() ? qso.key : qso.fields);
            event.why = error.what();
        }
        tell_(event);
    }
    return changed;
}

void QsoReception::passOver(const Datagram& datagram, const std::string& why, bool notAllowed) {
    const Clock::time_point now = Clock::now();
    const auto [entry, first] = passedOver_.try_emplace(datagram.sender);
    PassedOver& passed = entry->second;
    // For datagrams at 0, 10, 50 and 70 seconds: the first is told, the next two make `untold` 2,
    // and the last tells that count, then itself, and starts a new minute.
    if (!first && now - passed.told < kPassedOverTold) {
        ++passed.untold;
        return;
    }
    tellPassedOver(datagram.sender, passed);
    ReceptionEvent event;
    event.kind = ReceptionEvent::Kind::Refused;
    event.why = why;
    event.notAllowed = notAllowed;
    event.sender = datagram.sender;
    event.senderPort = datagram.senderPort;
    tell_(event);
    passed.told = now;
}

void QsoReception::tellPassedOver(Ipv4Address sender, PassedOver& passed) {
    if (passed.untold > 0) {
        ReceptionEvent event;
        event.kind = ReceptionEvent::Kind::PassedOver;
        event.sender = sender;
        event.count = passed.untold;
        tell_(event);
        passed.untold = 0;
    }
}

void QsoReception::finish() {
    for (auto& [sender, passed] : passedOver_) {
        tellPassedOver(sender, passed);
    }
}

}  // namespace tarnwick
