#pragma once

#include <cstdint>
#include <string_view>

#include "sources/listen_source.h"

namespace tarnwick::test {

// A logger's side of the sockets: sends datagrams from `from` (any port unless given), to a group
// through the loopback interface. `exclusive` keeps its port from every other socket, as a
// program that does not share it (on Windows SO_EXCLUSIVEADDRUSE; elsewhere a socket without
// the reuse options does).
class UdpSender {
  public:
    explicit UdpSender(Ipv4Address from = kLoopbackAddress, std::uint16_t port = 0,
                       bool exclusive = false);
    ~UdpSender();
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    // Throws std::runtime_error when the system refuses it.
    void send(Ipv4Address to, std::uint16_t port, std::string_view bytes);
    std::uint16_t port() const { return port_; }

  private:
    std::intptr_t socket_;
    std::uint16_t port_ = 0;
};

}  // namespace tarnwick::test
