#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "sources/messages.h"
#include "sources/udp_listener.h"

namespace tarnwick {

struct UdpListener::Native {
    bool started = false;  // WSAStartup, matched by WSACleanup
    SOCKET socket = INVALID_SOCKET;
    WSAEVENT event = WSA_INVALID_EVENT;  // set while datagrams wait
    std::string buffer = std::string(65536, '\0');

    ~Native() {
        if (socket != INVALID_SOCKET) {
            closesocket(socket);
        }
        if (event != WSA_INVALID_EVENT) {
            WSACloseEvent(event);
        }
        if (started) {
            WSACleanup();
        }
    }
};

namespace {

// The system's text of a Winsock error, in the user's language, as UTF-8.
std::string errorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string utf8;
    if (length > 0) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                             nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                            nullptr);
        while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ' ||
                                 utf8.back() == '.')) {
            utf8.pop_back();
        }
    }
    LocalFree(text);
    return utf8.empty() ? "WSA " + std::to_string(error) : utf8;
}

[[noreturn]] void refuse(const ListenSource& source, int error) {
    throw ListenError(
        listenFailure(source, errorText(error), error == WSAEADDRINUSE || error == WSAEACCES));
}

}  // namespace

UdpListener::UdpListener(const ListenSource& source, std::vector<Ipv4Network> acceptedSenders)
    : source_(source),
      acceptedSenders_(std::move(acceptedSenders)),
      native_(std::make_unique<Native>()) {
    Native& n = *native_;
    WSADATA data;
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        refuse(source, error);
    }
    n.started = true;
    n.socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (n.socket == INVALID_SOCKET) {
        refuse(source, WSAGetLastError());
    }
    // Winsock has no SO_REUSEPORT: SO_REUSEADDR lets programs share the port, unless one took
    // it with SO_EXCLUSIVEADDRUSE.
    const BOOL on = TRUE;
    setsockopt(n.socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    // Room for the datagrams of a contest's burst that come while a publish runs.
    const int buffer = kReceiveBuffer;
    setsockopt(n.socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer),
               sizeof buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(source.port);
    // Windows binds no socket to a group address: a member binds to any address.
    address.sin_addr.s_addr =
        isMulticast(source.address) ? htonl(INADDR_ANY) : htonl(source.address);
    if (bind(n.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        refuse(source, WSAGetLastError());
    }
    int length = sizeof address;
    getsockname(n.socket, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (isMulticast(source.address)) {
        ip_mreq group{};
        group.imr_multiaddr.s_addr = htonl(source.address);
        group.imr_interface.s_addr = htonl(kLoopbackAddress);
        if (setsockopt(n.socket, IPPROTO_IP, IP_ADD_MEMBERSHIP,
                       reinterpret_cast<const char*>(&group), sizeof group) != 0) {
            refuse(source, WSAGetLastError());
        }
        // On Windows the loop of multicast applies to the receiving socket.
        const DWORD loop = 1;
        setsockopt(n.socket, IPPROTO_IP, IP_MULTICAST_LOOP, reinterpret_cast<const char*>(&loop),
                   sizeof loop);
    }
    // The event is set while datagrams wait; the socket becomes non-blocking.
    n.event = WSACreateEvent();
    if (n.event == WSA_INVALID_EVENT || WSAEventSelect(n.socket, n.event, FD_READ) != 0) {
        refuse(source, WSAGetLastError());
    }
}

UdpListener::~UdpListener() = default;

FileWatch::ReadyHandle UdpListener::readyHandle() const {
    return native_->event;
}

std::optional<Datagram> UdpListener::receive() {
    Native& n = *native_;
    // Cleared before reading: a datagram that comes after the last read sets it again.
    WSAResetEvent(n.event);
    for (;;) {
        sockaddr_in from{};
        int length = sizeof from;
        const int got = recvfrom(n.socket, n.buffer.data(), static_cast<int>(n.buffer.size()), 0,
                                 reinterpret_cast<sockaddr*>(&from), &length);
        if (got == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            // A datagram larger than the buffer, or the port unreachable that an earlier send
            // of another socket was told: nothing to take, the next may be there.
            if (error == WSAEMSGSIZE || error == WSAECONNRESET) {
                continue;
            }
            return std::nullopt;
        }
        Datagram datagram;
        datagram.bytes.assign(n.buffer.data(), static_cast<std::size_t>(got));
        datagram.sender = ntohl(from.sin_addr.s_addr);
        datagram.senderPort = ntohs(from.sin_port);
        datagram.accepted = accepts(datagram.sender);
        return datagram;
    }
}

}  // namespace tarnwick
