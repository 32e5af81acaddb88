#include "tests/support/ftp_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace tarnwick::test {

namespace {
constexpr int kStartTimeoutMs = 15000;
constexpr const char* kReady = "READY ";
constexpr const char* kError = "ERROR ";
constexpr const char* kCommand = "CMD ";
}  // namespace

FtpTestServer::FtpTestServer(FtpServerOptions options) {
    std::vector<std::string> args = {TARNWICK_TEST_PYTHON,
                                     TARNWICK_FTP_SERVER_SCRIPT,
                                     "--root",
                                     options.root.string(),
                                     "--user",
                                     options.user,
                                     "--password",
                                     options.password,
                                     "--port",
                                     std::to_string(options.port)};
    for (const std::string& fault : options.faults) {
        args.push_back("--fault");
        args.push_back(fault);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output_ = pipeFds[0];
    if (spawned != 0) {
        pid_ = -1;
        error_ = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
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
        for (const std::string& line : lines_) {
            if (line.rfind(kReady, 0) == 0) {
                port_ = std::stoi(line.substr(std::strlen(kReady)));
            } else if (line.rfind(kError, 0) == 0) {
                error_ = line.substr(std::strlen(kError));
            }
        }
    }
    if (!error_.empty()) {
        stop();
    }
}

FtpTestServer::~FtpTestServer() {
    stop();
}

void FtpTestServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
}

bool FtpTestServer::running() const {
    return pid_ > 0 && port_ != 0;
}

const std::string& FtpTestServer::error() const {
    return error_;
}

int FtpTestServer::port() const {
    return port_;
}

bool FtpTestServer::readOutput(int timeoutMs) const {
    if (output_ < 0) {
        return false;
    }
    pollfd fd{output_, POLLIN, 0};
    int wait = timeoutMs;
    for (;;) {
        const int ready = ::poll(&fd, 1, wait);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return true;  // nothing (more) to read now
        }
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t lf; (lf = pending_.find('\n')) != std::string::npos;) {
            lines_.push_back(pending_.substr(0, lf));
            pending_.erase(0, lf + 1);
        }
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
