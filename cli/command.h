#pragma once

#include <string>
#include <vector>

namespace tarnwick::cli {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // a refusal of the window program, its text on stderr
inline constexpr int kExitError = 2;    // an error, or bad usage

// One sub-command of tarnwick-cli. Each command lives in a file of its own (cmd_*.cpp) and
// registers itself with a static CommandRegistration, so main.cpp knows none of them by name.
struct Command {
    std::string name;
    std::string synopsis;                              // "log ADIF_PATH"
    std::string summary;                               // one line for the usage text
    int (*run)(const std::vector<std::string>& args);  // args after the command's name
};

const std::vector<Command>& commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

// Prints the usage text of all commands to stderr (or stdout for --help).
void printUsage(bool toStdout);

// Bad usage of a command: the message and the usage text on stderr; returns kExitError.
int usageError(const std::string& message);

}  // namespace tarnwick::cli
