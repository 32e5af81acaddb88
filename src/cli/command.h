#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"

namespace tarnwick::cli {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // a refusal of the window program, its text on stderr
inline constexpr int kExitError = 2;    // an error, or bad usage

// Where a command writes: stdout and stderr in tarnwick-cli, captured text in the tests. The
// progress bar and the password prompt use the terminal itself, not these streams.
struct Output {
    std::ostream& out;
    std::ostream& err;
};

// One command of tarnwick-cli. Its usage line is made from its name, operand and options. A name
// of two words ("config set") is given as two arguments.
struct Command {
    std::string_view name;
    std::string_view operand = {};  // "ADIF_PATH"; empty when the command takes none
    std::vector<OptionSpec> options = {};
    std::string summary;  // for the usage text
    int (*run)(const Arguments& args, Output& output) = nullptr;
};

// The commands, one file each (cmd_*.cpp).
Command logCommand();
Command splitCommand();
Command uploadCommand();
Command publishCommand();
Command configCommand();
Command configSetCommand();  // "config set": a command of two words
Command searchPageCommand();
Command trustCommand();

}  // namespace tarnwick::cli
