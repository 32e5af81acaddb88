/*
 * Translates a station's choice of QSO source into what its publishing listens to, and the events
 * that come back into text for the window. datagramFormat() is the base: listenPort() and
 * stationListening() take its nullopt to mean that there is nothing to listen to.
 * stationListening() joins the format, the port and the senders allowed into one ListenSettings.
 * Nothing here keeps state or opens a port.
 */
#include "gui/qso_listening.h"

#include <stdexcept>

#include "gui/messages.h"

namespace tarnwick::gui {

std::optional<DatagramFormat> datagramFormat(QsoSource source) {
    switch (source) {
        case QsoSource::Wsjtx:
            return DatagramFormat::Wsjtx;
        case QsoSource::N1mm:
            return DatagramFormat::N1mm;
        case QsoSource::AdifFile:
            break;
    }
    return std::nullopt;
}

// A stored port of 0 or less stands for the logger's usual one: 5000 gives 5000, 0 gives
// defaultPort(). The stored value must not exceed 65535, or the cast would change it.
std::uint16_t listenPort(const StationChoices& choices) {
    const std::optional<DatagramFormat> format = datagramFormat(choices.qsoSource);
    if (!format) {
        return 0;
    }
    return choices.udpPort > 0 ? static_cast<std::uint16_t>(choices.udpPort) : defaultPort(*format);
}

ListenSettings stationListening(const StationChoices& choices) {
    ListenSettings listening;
    const std::optional<DatagramFormat> format = datagramFormat(choices.qsoSource);
    if (!format) {
        // The empty list of sources is what tells PublishWorker to make no reception.
        return listening;
    }
    // This computer alone: loopback. With a network allowed, every interface, so that its
    // computers' datagrams arrive (those of others are passed over).
    const Ipv4Address address = choices.allowedNetwork.empty() ? kLoopbackAddress : 0;
    listening.sources.push_back({*format, address, listenPort(choices)});
    if (!choices.allowedNetwork.empty()) {
        const std::optional<Ipv4Network> network = parseIpv4Network(choices.allowedNetwork);
        if (!network) {
            // Throwing drops the half-filled settings, so the caller never gets a source open on
            // every interface without the network that limits its senders.
            throw std::runtime_error(QString::fromUtf8(kAllowedNetworkUnreadable)
                                         .arg(QString::fromStdString(choices.allowedNetwork))
                                         .toStdString());
        }
        listening.allowed.push_back(*network);
    }
    return listening;
}

QString qsoSourceName(QsoSource source) {
    switch (source) {
        case QsoSource::Wsjtx:
            return QString::fromUtf8(kQsoSourceWsjtx);
        case QsoSource::N1mm:
            return QString::fromUtf8(kQsoSourceN1mm);
        case QsoSource::AdifFile:
            break;
    }
    return QString::fromUtf8(kQsoSourceFile);
}

namespace {

QString utf8(const std::string& text) {
    // The length is passed along, so a zero byte within the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString receptionText(const ReceptionEvent& event) {
    using Kind = ReceptionEvent::Kind;
    switch (event.kind) {
        case Kind::Applied:
            // The QSO is appended directly, so any space or colon between the two must be part of
            // the outcome's text.
            return QString::fromUtf8(outcomeText(event.outcome)) + utf8(event.qso);
        case Kind::NotWritten:
            return QString::fromUtf8(kQsoNotWritten).arg(utf8(event.qso), utf8(event.why));
        case Kind::Refused: {
            const QString sender = utf8(endpointText(event.sender, event.senderPort));
            // A refusal has two causes: the sender is outside the allowed networks, or its
            // datagram could not be read, and only the second has a reason to show. Both name the
            // sender with its port, while datagrams passed over are told by count and address
            // alone.
            return event.notAllowed
                       ? QString::fromUtf8(kSenderNotAllowed).arg(sender)
                       : QString::fromUtf8(kDatagramUnreadable).arg(sender, utf8(event.why));
        }
        case Kind::PassedOver:
            return QString::fromUtf8(kDatagramsPassedOver)
                .arg(event.count)
                .arg(utf8(ipv4Text(event.sender)));
    }
    return {};
}

}  // namespace tarnwick::gui
