#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/process.h"

namespace tarnwick::test {

// Runs the command line in the test's own process, its output caught as a program's would be.
inline ProcessResult runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    cli::Output output{out, err};
    const int exitCode = cli::runCommandLine(args, output);
    return {exitCode, out.str(), err.str()};
}

}  // namespace tarnwick::test
