#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/file_watch.h"
#include "sources/listen_source.h"

namespace tarnwick {

// A socket that cannot be opened as asked; the message names the address and port.
class ListenError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The message of a source's socket that could not be opened: the system's `why`, and when the
// port was taken (`taken`), the program that likely holds it.
std::string listenFailure(const ListenSource& source, const std::string& why, bool taken);

// One datagram as it came.
struct Datagram {
    std::string bytes;
    Ipv4Address sender = 0;
    std::uint16_t senderPort = 0;
    bool accepted = false;  // from a sender of the accepted networks
};

// The UDP socket of one source, opened so that other programs may listen on the same port
// (SO_REUSEADDR, and SO_REUSEPORT where the system has it). A multicast group address is joined
// on the loopback interface, so that every program there hears what a logger sends to the
// group. The socket never blocks: a FileWatch waits on it (readyHandle()) and receive() takes
// what has come.
class UdpListener {
  public:
    // Throws ListenError when the port is taken by a program that keeps it to itself, or the
    // address cannot be bound.
    UdpListener(const ListenSource& source, std::vector<Ipv4Network> acceptedSenders);
    ~UdpListener();
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    const ListenSource& source() const { return source_; }
    // The port the socket is bound to (the one asked for, or the system's choice for port 0).
    std::uint16_t port() const { return port_; }
    FileWatch::ReadyHandle readyHandle() const;

    // The next datagram waiting; nullopt once none is left. One from a sender outside the
    // accepted networks comes with `accepted` false, for the caller to tell.
    std::optional<Datagram> receive();

  private:
    struct Native;  // the system's socket (udp_listener_<system>.cpp)

    static constexpr int kReceiveBuffer = 4 << 20;  // bytes asked for the socket's queue

    bool accepts(Ipv4Address sender) const;

    ListenSource source_;
    std::vector<Ipv4Network> acceptedSenders_;
    std::uint16_t port_ = 0;
    std::unique_ptr<Native> native_;
};

}  // namespace tarnwick
