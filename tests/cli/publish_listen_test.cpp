// `publish --listen` end to end: datagrams of WSJT-X and N1MM Logger+ (captured and published
// ones) on loopback become records of the ADIF file and, published, files on the FTP test
// server; an edit and a delete follow; a bad datagram is told; the file's own changes still
// publish; Ctrl-C ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sources/udp_listener.h"
#include "tests/cli/run_cli.h"
#include "tests/cli/watch_fixture.h"
#include "tests/sources/udp_sender.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using test::expectPublished;
using test::qso;
using test::readBytes;
using test::writeBytes;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TARNWICK_SOURCES_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two ports no socket is bound to now, not the same.
std::pair<std::uint16_t, std::uint16_t> freePorts() {
    const UdpListener first({DatagramFormat::Wsjtx, kLoopbackAddress, 0}, {});
    const UdpListener second({DatagramFormat::Wsjtx, kLoopbackAddress, 0}, {});
    return {first.port(), second.port()};
}

class PublishListen : public test::PublishWatch {
  protected:
    // Waits up to 20 s for a line that holds `text`, from line `from` (counted from 1) on;
    // returns its number (0 when it did not come).
    std::size_t lineWith(const std::string& text, std::size_t from = 1) const {
        for (auto end = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
            const auto now = lines();
            for (std::size_t n = from; n <= now.size(); ++n) {
                if (now[n - 1].find(text) != std::string::npos) {
                    return n;
                }
            }
        }
        ADD_FAILURE() << "no line with " << text << " in:\n" << out_.text() << err_.text();
        return 0;
    }
    // Line `n` ("" for none).
    std::string textOf(std::size_t n) const {
        const auto now = lines();
        return n == 0 || n > now.size() ? "" : now[n - 1];
    }
    // Whether line `n` ends in `text` (after a time stamp in the user's format).
    bool lineEndsWith(std::size_t n, const std::string& text) const {
        return textOf(n).ends_with(text);
    }
    // The publish line after line `after` (a "Opublikowano" line).
    std::size_t publishedAfter(std::size_t after) const {
        return lineWith(" Opublikowano: ", after + 1);
    }
};

TEST_F(PublishListen, RecordsAndPublishesWhatLoggersSend) {
    startServer();
    const auto [wsjtxPort, n1mmPort] = freePorts();
    startPublish({"--listen", "wsjtx:" + std::to_string(wsjtxPort) +
                                  ",n1mm:127.0.0.1:" + std::to_string(n1mmPort)});
    std::size_t line = publishedAfter(0);
    expectPublished(textOf(line), 2, 36);
    test::UdpSender logger;

    // WSJT-X announces its QSO twice, as QSO Logged and as Logged ADIF: one record.
    logger.send(kLoopbackAddress, wsjtxPort, fixture("wsjtx-ft8-qso-logged-schema2.bin"));
    logger.send(kLoopbackAddress, wsjtxPort, fixture("wsjtx-ft8-logged-adif-schema2.bin"));
    const std::size_t received = lineWith(" Odebrano QSO: ", line);
    EXPECT_NE(textOf(received).find(", FT8"), std::string::npos);
    EXPECT_NE(lineWith(" Powtórzone QSO pominięte: ", line), 0u);
    line = publishedAfter(received);
    expectPublished(textOf(line), 3, 1);
    expectServerHoldsLocal();

    // N1MM: a QSO, its edit, its delete, each on the server in turn.
    logger.send(kLoopbackAddress, n1mmPort, fixture("n1mm-contactinfo.xml"));
    EXPECT_TRUE(
        lineEndsWith(lineWith(" Odebrano QSO: W1AW", line), " Odebrano QSO: W1AW, 80 m, CW"))
        << out_.text();
    line = publishedAfter(lineWith(" Odebrano QSO: W1AW", line));
    expectPublished(textOf(line), 4, 1);
    EXPECT_NE(readBytes(root() / "logs" / "W.TXT").find("W1AW"), std::string::npos);

    logger.send(kLoopbackAddress, n1mmPort, fixture("n1mm-contactreplace.xml"));
    EXPECT_TRUE(lineEndsWith(lineWith(" Zmieniono QSO: ", line), " Zmieniono QSO: W1AX, 80 m, CW"))
        << out_.text();
    line = publishedAfter(lineWith(" Zmieniono QSO: ", line));
    expectPublished(textOf(line), 4, 1);
    EXPECT_EQ(readBytes(root() / "logs" / "W.TXT").find("W1AW"), std::string::npos);
    EXPECT_NE(readBytes(root() / "logs" / "W.TXT").find("W1AX"), std::string::npos);

    logger.send(kLoopbackAddress, n1mmPort, fixture("n1mm-contactdelete.xml"));
    EXPECT_TRUE(lineEndsWith(lineWith(" Usunięto QSO: ", line), " Usunięto QSO: W1AX, 80 m, CW"))
        << out_.text();
    line = publishedAfter(lineWith(" Usunięto QSO: ", line));
    expectPublished(textOf(line), 3, 1);
    EXPECT_EQ(readBytes(root() / "logs" / "W.TXT").find("W1AX"), std::string::npos);

    // A datagram that is no message is told with its sender, and costs nothing; more from the
    // same sender within the minute are counted, told at the end.
    for (int n = 0; n < 3; ++n) {
        logger.send(kLoopbackAddress, wsjtxPort, "not a message");
    }
    const std::size_t refused =
        lineWith(" Odrzucony datagram z 127.0.0.1:" + std::to_string(logger.port()) + ": ");
    EXPECT_NE(refused, 0u);

    // The user's own change of the file publishes as before.
    writeBytes(adif(), readBytes(adif()) + qso("SP2BB"));
    line = publishedAfter(std::max(line, refused));
    expectPublished(textOf(line), 4, 1);
    expectServerHoldsLocal();

    const auto [exitCode, took] = stopWatch();
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(took, kEndsPromptly);
    EXPECT_NE(lines().back().find(" Koniec obserwacji"), std::string::npos);
    const auto all = lines();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const std::string& l) {
                                return l.find(" Odrzucony datagram z ") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(
        lineEndsWith(lines().size() - 1, " Pominięto 2 nieczytelnych komunikatów z 127.0.0.1"))
        << out_.text();
}

// A port that another program keeps to itself: exit 2 before any publish, the message naming
// the port and who likely holds it.
TEST_F(PublishListen, APortTakenEndsItAtOnce) {
    startServer();
    const std::uint16_t port = freePorts().first;
    test::UdpSender other(kLoopbackAddress, port, true);
    const test::ProcessResult run =
        test::runCli({"publish", "--slot", "1", "--user", "ham", "--port", std::to_string(port_),
                      "--listen", "n1mm:" + std::to_string(port)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("127.0.0.1:" + std::to_string(port) + " (n1mm)"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("N1MM Logger+"), std::string::npos) << run.err;
    EXPECT_EQ(stores(), 0u);
}

TEST(PublishListenUsage, BadSourcesAndNetworksAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--listen", "jtdx"},
        {"--listen", "wsjtx,"},
        {"--listen", "wsjtx:99999"},
        {"--listen", "n1mm:localhost:12060"},
        {"--listen", "wsjtx", "--allow", "192.168.1.0/33"},
        {"--allow", "192.168.1.0/24"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"publish", "--slot", "1", "--user", "ham"};
        args.insert(args.end(), extra.begin(), extra.end());
        const test::ProcessResult run = test::runCli(args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(extra);
        EXPECT_NE(run.err.find("Usage"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace tarnwick
