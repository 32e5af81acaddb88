#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::test {

struct FtpServerOptions {
    std::filesystem::path root;
    std::string user = "ham";
    std::string password = "secret";
    int port = 0;                     // 0: a free port
    std::vector<std::string> faults;  // passed to the script as --fault values
};

class ServerOutput;

// The pyftpdlib server of ftp_server.py, run by /usr/bin/python3 on 127.0.0.1 for one test
// (for a Windows test, by the relay that TARNWICK_TEST_FTP_RELAY names: ftp_server_output.h).
class FtpTestServer {
  public:
    explicit FtpTestServer(FtpServerOptions options);  // starts the server, waits for READY
    ~FtpTestServer();                                  // stops it
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool running() const;
    const std::string& error() const;  // why it did not start (e.g. port 21 busy or not permitted)
    int port() const;
    // Commands the server received so far, in order ("USER ham", "PASS ****", "CWD /logs",
    // "STOR 0.TXT", "QUIT" ...), PASS masked.
    std::vector<std::string> commands() const;

  private:
    // Reads what the server printed; waits up to `timeoutMs` for the first line (0: no wait).
    // Returns false at the end of its output.
    bool readOutput(int timeoutMs) const;
    void stop();

    std::unique_ptr<ServerOutput> output_;
    int port_ = 0;
    std::string error_;
    mutable std::string pending_;  // output not yet ending in a line break
    mutable std::vector<std::string> lines_;
};

}  // namespace tarnwick::test
