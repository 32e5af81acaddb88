#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// An IPv4 address in the host's byte order.
using Ipv4Address = std::uint32_t;

inline constexpr Ipv4Address kLoopbackAddress = 0x7f000001;  // 127.0.0.1

// "192.168.1.5" as an address; nullopt for anything else.
std::optional<Ipv4Address> parseIpv4Address(std::string_view text);
std::string ipv4Text(Ipv4Address address);
// A multicast group address (224.0.0.0/4).
bool isMulticast(Ipv4Address address);

// A network: the addresses that share their first `prefixLength` bits with `address`.
struct Ipv4Network {
    Ipv4Address address = 0;
    int prefixLength = 32;

    bool contains(Ipv4Address other) const;
    bool operator==(const Ipv4Network&) const = default;
};

inline constexpr Ipv4Network kLoopbackNetwork{0x7f000000, 8};  // 127.0.0.0/8

// "192.168.1.0/24", or one address ("192.168.1.5", as /32); nullopt for anything else.
std::optional<Ipv4Network> parseIpv4Network(std::string_view text);

// What a logger sends on its port.
enum class DatagramFormat {
    Wsjtx,  // WSJT-X's binary messages (also JTDX's and JS8Call's)
    Adif,   // plain ADIF records
    N1mm,   // N1MM Logger+'s XML broadcasts
};

// A port to listen on and what comes there: "wsjtx", "adif" or "n1mm", optionally with ":PORT"
// or ":ADDRESS:PORT" (a multicast group address joins that group).
struct ListenSource {
    DatagramFormat format = DatagramFormat::Wsjtx;
    Ipv4Address address = kLoopbackAddress;
    std::uint16_t port = 0;

    bool operator==(const ListenSource&) const = default;
};

// The format's name in the source syntax ("wsjtx") and its usual port.
std::string_view formatName(DatagramFormat format);
std::uint16_t defaultPort(DatagramFormat format);

// "wsjtx", "n1mm:12061", "wsjtx:239.255.0.1:2237"; nullopt for anything else.
std::optional<ListenSource> parseListenSource(std::string_view text);
// "ADDRESS:PORT".
std::string endpointText(Ipv4Address address, std::uint16_t port);

// The senders a source takes datagrams from: the network of the address it is bound to
// (loopback for a loopback or multicast address; the address itself besides loopback for
// another) and the networks allowed besides.
std::vector<Ipv4Network> acceptedSenders(const ListenSource& source,
                                         const std::vector<Ipv4Network>& allowed);

}  // namespace tarnwick
