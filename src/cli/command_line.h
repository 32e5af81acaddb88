#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace tarnwick::cli {

// Runs tarnwick-cli with `args` (the words after the program's name): the command they name,
// or the usage of every command (--help, -h, help) or the version (--version); COMMAND --help
// gives that command's own usage. Returns the exit code. Bad usage writes its text and the
// command's usage line to output.err and gives kExitError, as does an error that a command
// throws (its text alone).
int runCommandLine(const std::vector<std::string>& args, Output& output);

}  // namespace tarnwick::cli
