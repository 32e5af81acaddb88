/*
 * Implements the listener over the system's BSD sockets. The constructor opens the socket, sets
 * its options, binds it and then joins the group of a multicast address; a failed opening, bind or
 * join ends in ListenError. receive() then hands out one datagram a call through a buffer used
 * again each time, copying the bytes out and turning the sender's address and port to host order.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sources/messages.h"
#include "sources/udp_listener.h"

namespace tarnwick {

struct UdpListener::Native {
    int socket = -1;
    // Longer than the 65507 bytes an IPv4 UDP datagram can carry, so recvfrom() cuts none short.
    std::string buffer = std::string(65536, '\0');

    // Runs also when the listener's constructor throws, as `native_` is complete by then, so a
    // refused socket is closed too.
    ~Native() {
        if (socket >= 0) {
            ::close(socket);
        }
    }
};

namespace {

[[noreturn]] void refuse(const ListenSource& source, int error) {
    throw ListenError(listenFailure(source, std::strerror(error), error == EADDRINUSE));
}

}  // namespace

UdpListener::UdpListener(const ListenSource& source, std::vector<Ipv4Network> acceptedSenders)
    : source_(source),
      acceptedSenders_(std::move(acceptedSenders)),
      native_(std::make_unique<Native>()) {
    Native& n = *native_;
    n.socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (n.socket < 0) {
        refuse(source, errno);
    }
    const int on = 1;
    ::setsockopt(n.socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#ifdef SO_REUSEPORT
    ::setsockopt(n.socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
#endif
    // Room for the datagrams of a contest's burst that come while a publish runs (the system
    // may give less).
    const int buffer = kReceiveBuffer;
    ::setsockopt(n.socket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(source.port);
    // Bound to the group itself, the socket takes only what is sent to the group.
    address.sin_addr.s_addr = htonl(source.address);
    if (::bind(n.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        refuse(source, errno);
    }
    // Reads the bound address back, for with port 0 the system has chosen the port.
    socklen_t length = sizeof address;
    ::getsockname(n.socket, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (isMulticast(source.address)) {
        ip_mreq group{};
        group.imr_multiaddr.s_addr = htonl(source.address);
        group.imr_interface.s_addr = htonl(kLoopbackAddress);
        if (::setsockopt(n.socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
            refuse(source, errno);
        }
        const unsigned char loop = 1;
        ::setsockopt(n.socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    }
}

// Defined here because unique_ptr needs the whole of Native to delete it.
UdpListener::~UdpListener() = default;

FileWatch::ReadyHandle UdpListener::readyHandle() const {
    return native_->socket;
}

std::optional<Datagram> UdpListener::receive() {
    Native& n = *native_;
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(n.socket, n.buffer.data(), n.buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0) {
            // A signal cut the call short: without another try the caller would take the queue for
            // empty.
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;  // none left (or an error the socket reported: nothing to take)
        }
        Datagram datagram;
        // `got` may be 0: an empty datagram is returned like another, not taken for the end.
        datagram.bytes.assign(n.buffer.data(), static_cast<std::size_t>(got));
        datagram.sender = ntohl(from.sin_addr.s_addr);
        datagram.senderPort = ntohs(from.sin_port);
        datagram.accepted = accepts(datagram.sender);
        return datagram;
    }
}

}  // namespace tarnwick
