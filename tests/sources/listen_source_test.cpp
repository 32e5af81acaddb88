// The sources' syntax on the command line, and the senders a source takes datagrams from.
#include "sources/listen_source.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnwick {
namespace {

// A source is a format name, optionally followed by a port or by an address and a port. The format
// is case-sensitive, and an address is accepted only together with a port.
TEST(ListenSource, Syntax) {
    struct Case {
        const char* text;
        std::optional<ListenSource> source;
    };
    const Case cases[] = {
        {"wsjtx", ListenSource{DatagramFormat::Wsjtx, kLoopbackAddress, 2237}},
        {"adif", ListenSource{DatagramFormat::Adif, kLoopbackAddress, 2333}},
        {"n1mm", ListenSource{DatagramFormat::N1mm, kLoopbackAddress, 12060}},
        {"n1mm:12061", ListenSource{DatagramFormat::N1mm, kLoopbackAddress, 12061}},
        {"wsjtx:239.255.0.1:2237", ListenSource{DatagramFormat::Wsjtx, 0xefff0001, 2237}},
        {"adif:0.0.0.0:65535", ListenSource{DatagramFormat::Adif, 0, 65535}},
        {"", std::nullopt},
        {"WSJTX", std::nullopt},
        {"jtdx", std::nullopt},
        {"wsjtx:", std::nullopt},
        {"wsjtx:0", std::nullopt},
        {"wsjtx:65536", std::nullopt},
        {"wsjtx:-1", std::nullopt},
        {"wsjtx:22x", std::nullopt},
        {"wsjtx:127.0.0.1", std::nullopt},
        {"wsjtx:127.0.0:2237", std::nullopt},
        {"wsjtx:127.0.0.256:2237", std::nullopt},
        {"wsjtx:localhost:2237", std::nullopt},
        {"wsjtx:127.0.0.1:2237:1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseListenSource(c.text), c.source) << c.text;
    }
}

TEST(ListenSource, NetworksAndTheSendersTheyAdmit) {
    EXPECT_EQ(parseIpv4Network("192.168.1.77/24"), (Ipv4Network{0xc0a80100, 24}));
    EXPECT_EQ(parseIpv4Network("10.0.0.5"), (Ipv4Network{0x0a000005, 32}));
    EXPECT_EQ(parseIpv4Network("0.0.0.0/0"), (Ipv4Network{0, 0}));
    for (const char* bad : {"10.0.0.0/33", "10.0.0.0/", "10.0.0/8", "/8", "10.0.0.0/08x"}) {
        EXPECT_EQ(parseIpv4Network(bad), std::nullopt) << bad;
    }
    const Ipv4Network shack = *parseIpv4Network("192.168.1.0/24");
    EXPECT_TRUE(shack.contains(0xc0a801fe));
    EXPECT_FALSE(shack.contains(0xc0a802fe));
    // Prefix 0 must admit any address. It is an edge case because shifting a 32-bit value by 32 is
    // undefined in C++.
    EXPECT_TRUE((Ipv4Network{0, 0}).contains(0xffffffff));

    // Loopback always; a source bound to an address of its own admits that address too.
    EXPECT_EQ(acceptedSenders(*parseListenSource("wsjtx:239.255.0.1:2237"), {}),
              std::vector<Ipv4Network>{kLoopbackNetwork});
    // The list is compared in order: loopback, the source's own address as a /32, then the
    // networks given by the caller. The multicast group above adds no entry, as it is not an
    // address that sends.
    EXPECT_EQ(acceptedSenders(*parseListenSource("n1mm:192.168.1.5:12060"), {shack}),
              (std::vector<Ipv4Network>{kLoopbackNetwork, {0xc0a80105, 32}, shack}));
}

}  // namespace
}  // namespace tarnwick
