#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::test {

// How a program ran: its exit code (-1 when a signal ended it) and what it wrote.
struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// What a run changes from the test's own process.
struct ProcessOptions {
    std::filesystem::path workingDir;  // empty: the test's current directory
    // Environment variables to set (a value) or to remove (no value).
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

// Runs `program` with `args`, stdin from /dev/null (NUL), and waits for its end. On Windows its
// output is read as text, CR LF as "\n".
ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// How a program ran on a terminal: its exit code, everything the terminal showed (stdout and
// stderr together, with what its echo showed of the typing), and whether the echo was on when
// the prompt had been shown.
struct TerminalRun {
    int exitCode = -1;
    std::string screen;
    bool prompted = false;
    bool echoAtPrompt = false;
};

// Runs `program` with a new pseudo-terminal as its controlling terminal, stdin, stdout and
// stderr. Once the terminal shows `prompt`, the echo is looked at and `answer` is typed. A
// program still running after 30 s is killed.
TerminalRun runOnTerminal(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const ProcessOptions& options,
                          std::string_view prompt, std::string_view answer);

}  // namespace tarnwick::test
