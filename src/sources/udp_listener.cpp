/*
 * Holds what does not depend on the system's sockets: the message of a failed opening and the
 * check of a sender against the accepted networks.
 */
#include "sources/udp_listener.h"

#include <algorithm>

#include "sources/messages.h"

namespace tarnwick {

std::string listenFailure(const ListenSource& source, const std::string& why, bool taken) {
    std::string text = kCannotListen + endpointText(source.address, source.port) + " (" +
                       std::string(formatName(source.format)) + "): " + why;
    if (taken) {
        text += kPortTaken;
        text += source.format == DatagramFormat::Wsjtx  ? kPortTakenByWsjtx
                : source.format == DatagramFormat::Adif ? kPortTakenByAdif
                                                        : kPortTakenByN1mm;
    }
    return text;
}

// An empty list of networks accepts no sender, as any_of is false over nothing.
bool UdpListener::accepts(Ipv4Address sender) const {
    return std::any_of(acceptedSenders_.begin(), acceptedSenders_.end(),
                       [&](const Ipv4Network& network) { return network.contains(sender); });
}

}  // namespace tarnwick
