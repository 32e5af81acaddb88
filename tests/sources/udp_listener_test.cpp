// The sources' sockets on loopback: a port shared with another listener, a multicast group
// heard by two, senders outside the accepted networks, and the file watch's wait ended by a
// datagram.
#include "sources/udp_listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/file_watch.h"
#include "tests/sources/udp_sender.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using Wake = FileWatch::Wake;

ListenSource source(Ipv4Address address, std::uint16_t port) {
    return {DatagramFormat::Wsjtx, address, port};
}

// What comes to a listener within `time`, waiting on a file watch as the program does.
std::vector<Datagram> received(UdpListener& listener, std::chrono::milliseconds time = 2s) {
    test::TempDir dir;
    FileWatch watch(dir / "log.adi", 1h);
    watch.wakeWhenReady(listener.readyHandle());
    std::vector<Datagram> datagrams;
    const auto until = FileWatch::Clock::now() + time;
    while (watch.wait(until) == Wake::Ready) {
        while (std::optional<Datagram> datagram = listener.receive()) {
            datagrams.push_back(std::move(*datagram));
        }
        if (!datagrams.empty()) {
            break;
        }
    }
    return datagrams;
}

TEST(UdpListener, AWaitEndsWhenADatagramComes) {
    UdpListener listener(source(kLoopbackAddress, 0), {kLoopbackNetwork});
    ASSERT_NE(listener.port(), 0);
    EXPECT_TRUE(received(listener, 100ms).empty());
    test::UdpSender sender;
    sender.send(kLoopbackAddress, listener.port(), "one");
    sender.send(kLoopbackAddress, listener.port(), std::string(60000, 'x'));
    std::vector<Datagram> datagrams = received(listener);
    if (datagrams.size() == 1) {
        const std::vector<Datagram> more = received(listener);
        datagrams.insert(datagrams.end(), more.begin(), more.end());
    }
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[0].bytes, "one");
    EXPECT_EQ(datagrams[0].sender, kLoopbackAddress);
    EXPECT_EQ(datagrams[0].senderPort, sender.port());
    EXPECT_TRUE(datagrams[0].accepted);
    EXPECT_EQ(datagrams[1].bytes.size(), 60000u);
    EXPECT_TRUE(received(listener, 100ms).empty());  // all read: the wait sleeps again
}

// Another program listening on the port does not keep Tarnwick from it, nor the other way round;
// a datagram sent to the port reaches one of them.
TEST(UdpListener, SharesItsPort) {
    UdpListener first(source(kLoopbackAddress, 0), {kLoopbackNetwork});
    UdpListener second(source(kLoopbackAddress, first.port()), {kLoopbackNetwork});
    test::UdpSender sender;
    sender.send(kLoopbackAddress, first.port(), "qso");
    const std::size_t heard = received(first, 500ms).size() + received(second, 500ms).size();
    EXPECT_EQ(heard, 1u);
}

// WSJT-X sending to a multicast group: every listener of the group hears every datagram.
TEST(UdpListener, AMulticastGroupIsHeardByEveryListener) {
    const Ipv4Address group = *parseIpv4Address("239.255.0.1");
    UdpListener first(source(group, 0), {kLoopbackNetwork});
    UdpListener second(source(group, first.port()), {kLoopbackNetwork});
    test::UdpSender sender;
    sender.send(group, first.port(), "to the group");
    for (UdpListener* listener : {&first, &second}) {
        const std::vector<Datagram> datagrams = received(*listener);
        ASSERT_EQ(datagrams.size(), 1u);
        EXPECT_EQ(datagrams[0].bytes, "to the group");
        EXPECT_TRUE(datagrams[0].accepted);
    }
}

// A sender outside the accepted networks comes marked, for the caller to pass over; a network
// allowed besides admits it. (The sender is on loopback, and loopback left out of the networks:
// Wine sends from 127.0.0.1 whatever loopback address a socket is bound to.)
TEST(UdpListener, SendersOutsideTheAcceptedNetworks) {
    const Ipv4Network elsewhere = *parseIpv4Network("192.0.2.0/24");
    UdpListener strict(source(kLoopbackAddress, 0), {elsewhere});
    UdpListener allowing(source(kLoopbackAddress, 0),
                         {elsewhere, *parseIpv4Network("127.0.0.0/30")});
    test::UdpSender sender;
    for (UdpListener* listener : {&strict, &allowing}) {
        sender.send(kLoopbackAddress, listener->port(), "from the shack");
        const std::vector<Datagram> datagrams = received(*listener);
        ASSERT_EQ(datagrams.size(), 1u);
        EXPECT_EQ(datagrams[0].sender, kLoopbackAddress);
        EXPECT_EQ(datagrams[0].accepted, listener == &allowing);
    }
}

// A port that another program keeps to itself, or an address that cannot be bound: the error
// names the address, the port and the program that likely holds it.
TEST(UdpListener, APortThatCannotBeTakenIsNamed) {
    const std::uint16_t port = UdpListener(source(kLoopbackAddress, 0), {}).port();
    const test::UdpSender other(kLoopbackAddress, port, true);
    try {
        UdpListener listener({DatagramFormat::N1mm, kLoopbackAddress, port}, {kLoopbackNetwork});
        FAIL() << "bound";
    } catch (const ListenError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("127.0.0.1:" + std::to_string(port) + " (n1mm): "), std::string::npos)
            << text;
        EXPECT_NE(text.find("komunikaty N1MM Logger+"), std::string::npos) << text;
    }
#ifndef _WIN32  // Wine binds an address of no interface of the machine
    // 192.0.2.1 (a documentation address) is no address of this machine.
    EXPECT_THROW(UdpListener({DatagramFormat::N1mm, *parseIpv4Address("192.0.2.1"), 12060},
                             {kLoopbackNetwork}),
                 ListenError);
#endif
}

}  // namespace
}  // namespace tarnwick
