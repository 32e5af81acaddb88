/*
 * Runs a program to its end on POSIX, either with its output in two pipes or on a pseudo-terminal
 * where an answer is typed. Both ways prepare file actions for the standard streams and hand them
 * to spawn, which adds the working directory, arguments and environment. The parent then reads
 * until the program's side is closed, and waits for the exit code after that. Reading has to come
 * first, because a program whose output nobody takes would block and never exit.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tarnwick::test {

namespace {

constexpr auto kTerminalRunLimit = std::chrono::seconds(30);

// The default argument is evaluated where the function is called, so it takes errno as the failed
// call left it. Functions that return their error code pass it in instead.
std::runtime_error systemError(const std::string& what, int error = errno) {
    return std::runtime_error(what + ": " + std::strerror(error));
}

// The texts of a posix_spawn vector (argv, envp) and the pointers to them, ending in nullptr.
class SpawnVector {
  public:
    explicit SpawnVector(std::vector<std::string> texts) : texts_(std::move(texts)) {
        // The pointers are taken after the move, from the strings in their final place. They point
        // into texts_, so a copied or moved SpawnVector could hold pointers to another object's
        // strings.
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }
    char* const* get() const { return pointers_.data(); }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// The test's environment with the changes of `options`.
std::vector<std::string> environmentOf(const ProcessOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // "PATH=/bin" gives the name "PATH"; an entry without '=' counts as a name as a whole.
        const std::string_view name = text.substr(0, text.find('='));
        bool changed = false;
        for (const auto& change : options.environment) {
            changed = changed || change.first == name;
        }
        if (!changed) {
            entries.emplace_back(text);
        }
    }
    // A variable to be set was left out above and comes back here with its new value, so it does
    // not appear twice. One without a value stays out, which removes it.
    for (const auto& [name, value] : options.environment) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

// Starts `program` with the file actions (which open its standard streams) and attributes.
pid_t spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
            const ProcessOptions& options, posix_spawn_file_actions_t* actions,
            const posix_spawnattr_t* attributes) {
    // File actions run in the order they were added, so the streams are opened before the
    // directory changes. The program is executed after both, so a relative program path is looked
    // up from workingDir.
    if (!options.workingDir.empty()) {
        posix_spawn_file_actions_addchdir_np(actions, options.workingDir.c_str());
    }
    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const SpawnVector argVector(std::move(argv));
    const SpawnVector envVector(environmentOf(options));
    pid_t pid = -1;
    // posix_spawn returns its error and need not set errno, hence the explicit code below. The
    // actions are destroyed here on success and failure alike, so callers must not use or destroy
    // them again.
    const int error =
        ::posix_spawn(&pid, program.c_str(), actions, attributes, argVector.get(), envVector.get());
    posix_spawn_file_actions_destroy(actions);
    if (error != 0) {
        throw systemError("cannot start " + program.string(), error);
    }
    return pid;
}

int waitForExit(pid_t pid) {
    int status = 0;
    // A signal to the test can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit status of its own and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Appends what `fd` has to `text`; false at its end (a pseudo-terminal's master ends with EIO
// once no process holds the terminal open).
bool readSome(int fd, std::string& text) {
    std::array<char, 4096> buffer;
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(count));
        return true;
    }
    // An interrupted read counts as "not at the end", though it added nothing, so the caller tries
    // again. End of file and other errors give false.
    return count < 0 && errno == EINTR;
}

}  // namespace

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of the program. The copies that dup2
    // makes on stdout and stderr do not inherit that flag and stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        throw systemError("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // The parent's copies of the writing ends are closed right after the start. While they were
    // open, the pipes would never report their end and the loop below would not finish.
    const pid_t pid = spawn(program, args, options, &actions, nullptr);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    ProcessResult result;
    std::array<pollfd, 2> streams = {{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    std::array<std::string*, 2> texts = {&result.out, &result.err};
    // Both pipes are watched together: if one were read to its end first, a program filling the
    // other would block and neither side would go on.
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        if (::poll(streams.data(), streams.size(), -1) < 0 && errno != EINTR) {
            throw systemError("poll");
        }
        for (std::size_t i = 0; i < streams.size(); ++i) {
            // Any event counts, not just POLLIN, since a pipe whose writers have gone may report
            // only POLLHUP; the read then finds the end.
            if (streams[i].fd >= 0 && streams[i].revents != 0 &&
                !readSome(streams[i].fd, *texts[i])) {
                ::close(streams[i].fd);
                streams[i].fd = -1;  // poll passes over it
            }
        }
    }
    result.exitCode = waitForExit(pid);
    return result;
}

TerminalRun runOnTerminal(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const ProcessOptions& options,
                          std::string_view prompt, std::string_view answer) {
    // O_NOCTTY keeps the terminal from becoming the test's own controlling one, and O_CLOEXEC
    // keeps the master out of the program.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::array<char, 128> terminalName{};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, terminalName.data(), terminalName.size()) != 0) {
        throw systemError("pseudo-terminal");
    }
    // In a session of its own, the first terminal the program opens becomes its controlling one.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminalName.data(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    const pid_t pid = spawn(program, args, options, &actions, &attributes);
    posix_spawnattr_destroy(&attributes);

    TerminalRun run;
    // One deadline covers the whole run, so a program that keeps printing does not extend its
    // time.
    const auto deadline = std::chrono::steady_clock::now() + kTerminalRunLimit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd terminal = {master, POLLIN, 0};
        // Once time is up, poll is not called: a negative timeout would make it wait without
        // limit. The 0 takes the same path as a poll that timed out.
        const int ready =
            left.count() > 0 ? ::poll(&terminal, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (!readSome(master, run.screen)) {
            break;
        }
        // The whole screen is searched, not just the latest piece, because a prompt can arrive
        // split over two reads. The flag makes sure the answer is typed once.
        if (!run.prompted && run.screen.find(prompt) != std::string::npos) {
            run.prompted = true;
            termios settings{};
            ::tcgetattr(master, &settings);  // the terminal's settings, as the program left them
            run.echoAtPrompt = (settings.c_lflag & ECHO) != 0;
            // The answer is typed as it is, so it must bring its own line break if the program
            // reads a line.
            if (::write(master, answer.data(), answer.size()) < 0) {
                throw systemError("typing on the pseudo-terminal");
            }
        }
    }
    // This also collects a program killed above, which gives -1. The master is closed afterwards,
    // since closing it hangs up the terminal for a program still using it.
    run.exitCode = waitForExit(pid);
    ::close(master);
    return run;
}

}  // namespace tarnwick::test
