#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion/log_formats.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/temp_dir.h"

namespace tarnwick::test {

// A test with a server root holding the directory "logs" and a local folder for the TXT files.
class FtpFixture : public testing::Test {
  protected:
    // Starts the server with the given faults and user; the test fails when it cannot start.
    void startServer(std::vector<std::string> faults = {}, std::string user = "ham") {
        FtpServerOptions options;
        options.root = root();
        options.faults = std::move(faults);
        options.user = std::move(user);
        server_ = std::make_unique<FtpTestServer>(std::move(options));
        ASSERT_TRUE(server_->running()) << server_->error();
    }
    FtpTestServer& server() { return *server_; }

    std::filesystem::path root() const { return dir_.path() / "root"; }
    std::filesystem::path remoteDir() const { return root() / "logs"; }
    std::filesystem::path local() const { return dir_.path() / "local"; }
    std::string localPrefix() const { return (local() / "").string(); }  // with the separator

    // Writes the 36 TXT files, each with its own content (file `emptyName` with none).
    void writeTxtFiles(const std::string& emptyName = "") {
        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            writeBytes(local() / name, name == emptyName ? "" : contentOf(name));
        }
    }
    static std::string contentOf(const std::string& name) {
        return name + " 2024-03-05 20M CW SP9XYZ\r\n\xB9\xEA\r\n";
    }

    // The names of the files in the server's "logs" directory, sorted.
    std::vector<std::string> storedNames() const {
        const std::set<std::string> names = test::entryNamesIn(remoteDir());
        return {names.begin(), names.end()};
    }

    void SetUp() override {
        std::filesystem::create_directories(remoteDir());
        std::filesystem::create_directories(local());
    }

  private:
    TempDir dir_;
    std::unique_ptr<FtpTestServer> server_;
};

// A port on 127.0.0.1 on which nothing listens (one the system just gave out and took back).
inline int closedPort() {
#ifdef _WIN32
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    using Length = int;
#else
    using Length = socklen_t;
#endif
    const auto fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Length length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
#ifdef _WIN32
    ::closesocket(fd);
    ::WSACleanup();
#else
    ::close(fd);
#endif
    return ntohs(address.sin_port);
}

}  // namespace tarnwick::test
