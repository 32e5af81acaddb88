#include "publish/ftp_client.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/publish/ftp_fixture.h"
#include "tests/support/thrown.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::writeBytes;

// Connects a client to the test server and records its notifications.
class FtpClientTest : public test::FtpFixture {
  protected:
    // Only sets the client up. The test calls connect() itself, so it can still change the host or
    // port first. Needs a started server, and replaces the client of an earlier call.
    void makeClient(bool passive = true, const std::string& password = "secret") {
        client_ = makeFtpClient();
        // The callbacks are matched by position: start of a transfer, its end, loss or close of
        // the connection.
        client_->setEvents({[this] { events_.push_back("begin"); },
                            [this] { events_.push_back("end"); },
                            [this] { events_.push_back("disconnected"); }});
        client_->setHost("127.0.0.1");
        client_->setPort(server().port());
        client_->setUsername("ham");
        client_->setPassword(password);
        client_->setPassive(passive);
    }
    // The commands from `first` on, those that name a data address without it ("EPRT").
    std::vector<std::string> commandsFrom(const std::string& first) {
        auto all = server().commands();
        // When `first` was never received, the result is empty, so a comparison with an expected
        // list fails instead of passing unnoticed.
        std::vector<std::string> tail(std::find(all.begin(), all.end(), first), all.end());
        for (std::string& command : tail) {
            if (command.rfind("EPRT ", 0) == 0 || command.rfind("PORT ", 0) == 0) {
                // The address holds a port that differs from run to run. Cutting to 4 characters
                // leaves just "EPRT" or "PORT", which can be compared.
                command.resize(4);
            }
        }
        return tail;
    }

    std::unique_ptr<FtpClient> client_;
    std::vector<std::string> events_;
};

TEST_F(FtpClientTest, PassiveStoreSendsTheFileUnchanged) {
    startServer();
    makeClient(true);
    writeBytes(local() / "A.TXT", contentOf("A.TXT"));
    client_->connect();
    EXPECT_TRUE(client_->connected());
    client_->changeDir("/logs");
    client_->put(localPrefix() + "A.TXT", "A.TXT");
    client_->disconnect();
    EXPECT_FALSE(client_->connected());

    EXPECT_EQ(readBytes(remoteDir() / "A.TXT"), contentOf("A.TXT"));
    EXPECT_EQ(events_, (std::vector<std::string>{"begin", "end", "disconnected"}));
    const auto commands = server().commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "USER ham");
    EXPECT_EQ(commands[1], "PASS ****");
    EXPECT_EQ(commandsFrom("CWD /logs"),
              (std::vector<std::string>{"CWD /logs", "EPSV", "TYPE I", "STOR A.TXT", "QUIT"}));
}

TEST_F(FtpClientTest, ActiveStoresKeepOneConnection) {
    startServer();
    makeClient(false);
    writeBytes(local() / "0.TXT", "zero\r\n");
    writeBytes(local() / "1.TXT", "");
    // The old file has 26 bytes and the new one 6. Writing over it without cutting it off would
    // leave a visible rest.
    writeBytes(remoteDir() / "0.TXT", "an older and longer file\r\n");
    client_->connect();
    client_->changeDir("logs");
    client_->put(localPrefix() + "0.TXT", "0.TXT");
    client_->put(localPrefix() + "1.TXT", "1.TXT");
    client_->disconnect();

    EXPECT_EQ(readBytes(remoteDir() / "0.TXT"), "zero\r\n");  // replaced, not appended
    EXPECT_EQ(readBytes(remoteDir() / "1.TXT"), "");
    EXPECT_EQ(events_, (std::vector<std::string>{"begin", "end", "begin", "end", "disconnected"}));
    EXPECT_EQ(commandsFrom("CWD logs"),
              (std::vector<std::string>{"CWD logs", "EPRT", "TYPE I", "STOR 0.TXT", "EPRT",
                                        "STOR 1.TXT", "QUIT"}));
    const auto all = server().commands();
    EXPECT_EQ(std::count(all.begin(), all.end(), "USER ham"), 1);
}

TEST_F(FtpClientTest, UnreachableServerIsNoConnection) {
    startServer();
    makeClient();
    client_->setPort(test::closedPort());
    EXPECT_THROW(client_->connect(), std::runtime_error);
    EXPECT_FALSE(client_->connected());
    // Disconnecting without a connection is allowed and gives no notification, since nothing was
    // ever connected.
    client_->disconnect();
    EXPECT_TRUE(events_.empty());
}

TEST_F(FtpClientTest, RefusedLoginClosesTheConnectionFirst) {
    startServer({"refuse-login"});
    makeClient();
    EXPECT_EQ(test::thrownMessage([&] { client_->connect(); }), "530 Login refused.");
    EXPECT_FALSE(client_->connected());
    // The notification is already there when connect() throws, so the client has closed the
    // connection by itself. The disconnect() that follows must not report it a second time.
    EXPECT_EQ(events_, (std::vector<std::string>{"disconnected"}));
    client_->disconnect();
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(FtpClientTest, RefusedGreeting) {
    startServer({"refuse-greeting"});
    makeClient();
    EXPECT_EQ(test::thrownMessage([&] { client_->connect(); }), "421 Service not available.");
    // Unlike with an unreachable port, a connection did exist here, so its end is reported
    // although the login never began.
    EXPECT_EQ(events_, (std::vector<std::string>{"disconnected"}));
    EXPECT_TRUE(server().commands().empty());
}

TEST_F(FtpClientTest, RefusedDirectoryGivesTheReplyText) {
    startServer({"refuse-cwd"});
    makeClient();
    client_->connect();
    EXPECT_EQ(test::thrownMessage([&] { client_->changeDir("/logs"); }),
              "550 No access to this directory.");
}

TEST_F(FtpClientTest, MissingLocalFileNamedInFull) {
    startServer();
    makeClient();
    client_->connect();
    client_->changeDir("/logs");
    // The comparison with this list at the end shows that put() opens the local file before it
    // sends anything: a missing file costs the server no command.
    const auto before = server().commands();
    const std::string error =
        test::thrownMessage([&] { client_->put(localPrefix() + "7.TXT", "7.TXT"); });
    EXPECT_NE(error.find("\"" + (local() / "7.TXT").string() + "\""), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    // A folder with the name of a TXT file exists but cannot be sent, so put() has to fail for it
    // too and name it.
    std::filesystem::create_directory(local() / "8.TXT");
    EXPECT_NE(
        test::thrownMessage([&] { client_->put(localPrefix() + "8.TXT", "8.TXT"); }).find("8.TXT"),
        std::string::npos);
    EXPECT_EQ(server().commands(), before);
    EXPECT_TRUE(events_.empty());
}

TEST_F(FtpClientTest, RefusedStoreGetsNoNotification) {
    startServer({"refuse-stor:5.TXT"});
    makeClient();
    writeBytes(local() / "5.TXT", "five");
    client_->connect();
    client_->changeDir("/logs");
    EXPECT_EQ(test::thrownMessage([&] { client_->put(localPrefix() + "5.TXT", "5.TXT"); }),
              "553 Storing 5.TXT refused.");
    // Work begins only when the server has accepted the store. A refusal therefore gives neither
    // "begin" nor "end", and callers never see an unfinished pair.
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(storedNames().empty());
}

TEST_F(FtpClientTest, BrokenTransferEndsWorkAndFails) {
    for (const char* fault : {"break-stor:B.TXT", "drop-stor:B.TXT"}) {
        SCOPED_TRACE(fault);
        startServer({fault});
        makeClient();
        // The second pass would otherwise start with the events of the first.
        events_.clear();
        // 8 << 20 is 8,388,608 bytes, which makes it unlikely that the whole file is sent before
        // the connection breaks.
        writeBytes(local() / "B.TXT", std::string(8 << 20, 'b'));
        client_->connect();
        client_->changeDir("/logs");
        EXPECT_THROW(client_->put(localPrefix() + "B.TXT", "B.TXT"), std::runtime_error);
        // "begin" gets its "end" even when the transfer fails, but the loss alone is not yet
        // reported as "disconnected"; that comes with disconnect().
        EXPECT_EQ(events_, (std::vector<std::string>{"begin", "end"}));
        client_->disconnect();
        EXPECT_EQ(events_.back(), "disconnected");
    }
}

TEST_F(FtpClientTest, ReconnectStoresInSameDirectory) {
    startServer({"drop-after-stor:0.TXT"});
    makeClient();
    writeBytes(local() / "0.TXT", "0");
    writeBytes(local() / "1.TXT", "1");
    client_->connect();
    // The relative name matters: a client that logged in again without repeating this step would
    // store in the server's root, which is where the test looks for a stray 1.TXT.
    client_->changeDir("logs");
    client_->put(localPrefix() + "0.TXT", "0.TXT");
    // The server has closed the control connection. Depending on when the client notices, the
    // next store fails or runs on a new connection; either way nothing may land outside "logs".
    const std::string error =
        test::thrownMessage([&] { client_->put(localPrefix() + "1.TXT", "1.TXT"); });
    client_->disconnect();
    EXPECT_FALSE(std::filesystem::exists(root() / "1.TXT"));
    // Both outcomes are accepted, but the files have to match the one that happened: 1.TXT is
    // there exactly when the second put() reported no error.
    EXPECT_EQ(storedNames(), error == test::kNothingThrown
                                 ? (std::vector<std::string>{"0.TXT", "1.TXT"})
                                 : std::vector<std::string>{"0.TXT"});
}

// A rename replaces the old file: at once, or by removing it first where the server's rename
// cannot. A server without rename refuses it, and the connection goes on.
TEST_F(FtpClientTest, RenameReplacesTheOldFile) {
    // In the "keep-existing" case the server refuses the first RNTO because A.TXT exists. The
    // client deletes A.TXT and starts again from RNFR, since each RNTO needs an RNFR directly
    // before it.
    const struct {
        const char* fault;
        std::vector<std::string> commands;  // from the first RNFR on
        bool refused;
    } cases[] = {
        {"", {"RNFR new.tmp", "RNTO A.TXT", "STOR B.TXT", "QUIT"}, false},
        {"keep-existing",
         {"RNFR new.tmp", "RNTO A.TXT", "DELE A.TXT", "RNFR new.tmp", "RNTO A.TXT", "STOR B.TXT",
          "QUIT"},
         false},
        {"refuse-rename", {"RNFR new.tmp", "STOR B.TXT", "QUIT"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // A fault name without characters starts the server with no faults at all, not with one
        // fault of an empty name.
        startServer(*c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{});
        makeClient();
        writeBytes(local() / "A.TXT", "new");
        writeBytes(remoteDir() / "A.TXT", "old");
        client_->connect();
        client_->changeDir("/logs");
        client_->put(localPrefix() + "A.TXT", "new.tmp");
        if (c.refused) {
            EXPECT_EQ(test::thrownMessage([&] { client_->rename("new.tmp", "A.TXT"); }),
                      "502 Command RNFR not implemented.");
        } else {
            client_->rename("new.tmp", "A.TXT");
        }
        // A further store after the rename, refused or not, shows that the connection is still
        // usable.
        client_->put(localPrefix() + "A.TXT", "B.TXT");
        client_->disconnect();
        // After a refused rename the old file is untouched, because the client deletes nothing
        // when RNFR itself is refused.
        EXPECT_EQ(readBytes(remoteDir() / "A.TXT"), c.refused ? "old" : "new");
        std::vector<std::string> tail = commandsFrom("RNFR new.tmp");
        // The commands that prepare a transfer are taken out, so the table lists only the renames,
        // the store and the end.
        tail.erase(std::remove_if(tail.begin(), tail.end(),
                                  [](const std::string& command) {
                                      return command == "EPSV" || command == "TYPE I";
                                  }),
                   tail.end());
        EXPECT_EQ(tail, c.commands);
    }
}

TEST_F(FtpClientTest, UnsafeHostOrLoginIsNotSent) {
    startServer();
    // These characters separate path, user and port in a URL, so such a host could lead to another
    // address than the one meant.
    for (const char* host : {"127.0.0.1/x", "ham@127.0.0.1", "127.0.0.1:21", ""}) {
        makeClient();
        client_->setHost(host);
        EXPECT_THROW(client_->connect(), std::runtime_error) << host;
    }
    // FTP commands end at CR LF, so this password would reach the server as two commands, the
    // second being "DELE x". The empty command list shows that neither it nor any of the hosts
    // above got that far.
    makeClient(true, "secret\r\nDELE x");
    EXPECT_THROW(client_->connect(), std::runtime_error);
    EXPECT_TRUE(server().commands().empty());
}

}  // namespace
}  // namespace tarnwick
