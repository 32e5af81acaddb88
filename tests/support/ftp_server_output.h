#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::test {

// The output of a running FTP test server (ftp_server.py), read as it comes. On Linux the
// server is a child process; a Windows test (under Wine) cannot start the build machine's
// Python, so it asks the relay of ftp_server_relay.py to start one and reads its output from
// the relay's connection.
class ServerOutput {
  public:
    // Starts ftp_server.py with `args` (its options). Throws std::runtime_error saying why it
    // could not.
    explicit ServerOutput(const std::vector<std::string>& args);
    ~ServerOutput();  // stops the server and waits for its end
    ServerOutput(const ServerOutput&) = delete;
    ServerOutput& operator=(const ServerOutput&) = delete;

    // Reads what is there, waiting up to `timeoutMs` for it: the number of bytes read, 0 when
    // nothing came in that time, -1 at the end of the output.
    long read(char* buffer, std::size_t size, int timeoutMs);

  private:
    long long handle_ = -1;  // the pipe's descriptor, or the relay connection's socket
#ifndef _WIN32
    int pid_ = -1;
#endif
};

}  // namespace tarnwick::test
