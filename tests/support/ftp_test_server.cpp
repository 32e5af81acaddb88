/*
 * Starts an FTP server process for a test and learns its state from the lines it prints. The
 * constructor turns the options into arguments, then reads until a READY line gives the port or a
 * failure is known; a server that cannot start or is not ready in time leaves a text in error_.
 * readOutput does the reading for the constructor and for commands(), and gathers whole lines in
 * lines_. Nothing is taken out of lines_, so each scan by prefix starts at the first line again.
 */
#include "tests/support/ftp_test_server.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "tests/support/ftp_server_output.h"

namespace tarnwick::test {

namespace {
constexpr int kStartTimeoutMs = 15000;
constexpr const char* kReady = "READY ";
constexpr const char* kError = "ERROR ";
constexpr const char* kCommand = "CMD ";
}  // namespace

FtpTestServer::FtpTestServer(FtpServerOptions options) {
    std::vector<std::string> args = {
        "--root",     options.root.string(), "--user", options.user,
        "--password", options.password,      "--port", std::to_string(options.port)};
    for (const std::string& fault : options.faults) {
        args.push_back("--fault");
        args.push_back(fault);
    }
    try {
        output_ = std::make_unique<ServerOutput>(args);
    } catch (const std::runtime_error& error) {
        error_ = error.what();
        return;
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (port_ == 0 && error_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error_ = "the FTP test server did not report READY in time";
        } else if (!readOutput(static_cast<int>(left.count()))) {
            error_ = "the FTP test server ended before it was ready";
        }
        // This scan also runs when the output has ended or time is up, so an ERROR line replaces
        // the general text set above with the server's own reason.
        for (const std::string& line : lines_) {
            if (line.rfind(kReady, 0) == 0) {
                port_ = std::stoi(line.substr(std::strlen(kReady)));
            } else if (line.rfind(kError, 0) == 0) {
                error_ = line.substr(std::strlen(kError));
            }
        }
    }
    if (!error_.empty()) {
        // Without output_, running() is false even if a port had been read.
        stop();
    }
}

FtpTestServer::~FtpTestServer() {
    stop();
}

void FtpTestServer::stop() {
    output_.reset();
}

bool FtpTestServer::running() const {
    return output_ != nullptr && port_ != 0;
}

const std::string& FtpTestServer::error() const {
    return error_;
}

int FtpTestServer::port() const {
    return port_;
}

bool FtpTestServer::readOutput(int timeoutMs) const {
    if (output_ == nullptr) {
        return false;
    }
    int wait = timeoutMs;
    for (;;) {
        char buffer[4096];
        const long n = output_->read(buffer, sizeof buffer, wait);
        if (n == 0) {
            return true;  // nothing (more) to read now
        }
        if (n < 0) {
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
        // One read may bring several lines or a part of one: "CMD QUIT\nCMD" adds the line "CMD
        // QUIT" and leaves "CMD" in pending_ for the next read to complete.
        for (std::size_t lf; (lf = pending_.find('\n')) != std::string::npos;) {
            lines_.push_back(pending_.substr(0, lf));
            pending_.erase(0, lf + 1);
        }
        // Something has arrived, so the next reads take what is already there and do not wait
        // again.
        wait = 0;
    }
}

std::vector<std::string> FtpTestServer::commands() const {
    // The server prints each command before it answers it, so once a client has its reply the
    // command is waiting in the pipe.
    readOutput(0);
    std::vector<std::string> commands;
    for (const std::string& line : lines_) {
        if (line.rfind(kCommand, 0) == 0) {
            commands.push_back(line.substr(std::strlen(kCommand)));
        }
    }
    return commands;
}

}  // namespace tarnwick::test
