#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace tarnwick::cli {

// Runs tarnwick-cli with `args` (the words after the program's name): the command they name,
// or the usage (--help, -h, help) or the version (--version). Returns the exit code. Bad usage
// writes its text and the usage to output.err and gives kExitError, as does an error that a
// command throws (its text alone).
int runCommandLine(const std::vector<std::string>& args, Output& output);

}  // namespace tarnwick::cli
