// tarnwick-cli log ADIF_PATH: LOG creation, as the main window runs it for the path in Edit1.
#include <iostream>

#include "cli/command.h"
#include "cli/terminal_progress.h"
#include "conversion/log_creation.h"

namespace tarnwick::cli {

namespace {
int runLog(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            printUsage(true);
            return kExitOk;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError("log: unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 1) {
        return usageError("log: expected one ADIF_PATH");
    }

    const LogCreationResult result = createLogFile(paths[0], terminalProgress());
    if (result.outcome != LogCreationResult::Outcome::Created) {
        std::cerr << result.message << "\n";
        return kExitRefused;
    }
    std::cout << result.logFileName << "\n" << result.message << "\n";
    return kExitOk;
}

const CommandRegistration registration{{
    "log",
    "log ADIF_PATH",
    "Creates the LOG file from the ADIF file and prints its name.",
    &runLog,
}};
}  // namespace

}  // namespace tarnwick::cli
