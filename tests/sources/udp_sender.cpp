/*
 * Sends datagrams from one IPv4 UDP socket, with the differences between Winsock and POSIX kept in
 * small helpers and conditional blocks. The constructor binds the socket, notes the port it got
 * and directs multicast through loopback. The socket is never connected, so send() names the
 * destination for each datagram. A refused bind or sendto becomes a std::runtime_error carrying
 * the system's error number.
 */
#include "tests/sources/udp_sender.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <stdexcept>
#include <string>

namespace tarnwick::test {

namespace {

#ifdef _WIN32
using Socket = SOCKET;
int lastError() {
    return WSAGetLastError();
}
void closeSocket(Socket s) {
    closesocket(s);
}
#else
using Socket = int;
int lastError() {
    return errno;
}
void closeSocket(Socket s) {
    ::close(s);
}
#endif

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": error " + std::to_string(lastError()));
}

}  // namespace

UdpSender::UdpSender(Ipv4Address from, std::uint16_t port, bool exclusive) {
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    const Socket s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    socket_ = static_cast<std::intptr_t>(s);
#ifdef _WIN32
    // Must be set before bind, as it decides whether the port can be shared.
    const BOOL on = exclusive ? TRUE : FALSE;
    ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
#else
    (void)exclusive;
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(from);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fail("bind");
    }
    // With port 0 the system picks a free port at bind, so the real number has to be read back.
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    in_addr loopback{};
    loopback.s_addr = htonl(kLoopbackAddress);
    ::setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&loopback),
                 sizeof loopback);
#ifdef _WIN32
    // The option's value is a DWORD on Windows and a single byte elsewhere. Loopback of multicast
    // lets listeners on this same machine hear the group.
    const DWORD loop = 1;
#else
    const unsigned char loop = 1;
#endif
    ::setsockopt(s, IPPROTO_IP, IP_MULTICAST_LOOP, reinterpret_cast<const char*>(&loop),
                 sizeof loop);
}

UdpSender::~UdpSender() {
    closeSocket(static_cast<Socket>(socket_));
#ifdef _WIN32
    WSACleanup();
#endif
}

void UdpSender::send(Ipv4Address to, std::uint16_t port, std::string_view bytes) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(to);
    if (::sendto(static_cast<Socket>(socket_), bytes.data(), static_cast<int>(bytes.size()), 0,
                 reinterpret_cast<const sockaddr*>(&address),
                 sizeof address) != static_cast<int>(bytes.size())) {
        fail("sendto");
    }
}

}  // namespace tarnwick::test
