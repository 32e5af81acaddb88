/*
 * Runs the Python server script as a child process whose standard output is a pipe. The
 * constructor spawns it and keeps its pid and the pipe's read end, which read() polls. The
 * destructor sends SIGTERM, waits for the child and then closes the pipe.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tests/support/ftp_server_output.h"

extern char** environ;

namespace tarnwick::test {

ServerOutput::ServerOutput(const std::vector<std::string>& options) {
    std::vector<std::string> args = {TARNWICK_TEST_PYTHON, TARNWICK_FTP_SERVER_SCRIPT};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // argv holds pointers into the strings of args, so args must not change until the spawn is
    // done.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicate on standard output stays open across exec, while O_CLOEXEC closes the original
    // descriptors in the child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end goes too, or read() would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " +
                                 std::strerror(spawned));
    }
    pid_ = pid;
    handle_ = pipeFds[0];
}

ServerOutput::~ServerOutput() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(static_cast<int>(handle_));
}

long ServerOutput::read(char* buffer, std::size_t size, int timeoutMs) {
    pollfd fd{static_cast<int>(handle_), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&fd, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return 0;
        }
        const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 bytes is the end of the pipe, reported as -1 because 0 already means that
        // nothing came in time.
        return n > 0 ? static_cast<long>(n) : -1;
    }
}

}  // namespace tarnwick::test
