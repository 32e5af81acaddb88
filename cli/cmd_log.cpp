// tarnwick-cli log ADIF_PATH: LOG creation, as the main window runs it for the path in Edit1.
#include <iostream>

#include "cli/command.h"
#include "cli/command_args.h"
#include "cli/terminal_progress.h"
#include "conversion/log_creation.h"

namespace tarnwick::cli {

namespace {
int runLog(const std::vector<std::string>& args) {
    const auto parsed = parseCommandArgs(args, {});
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        return usageError("log: " + *error);
    }
    const CommandArgs& command = std::get<CommandArgs>(parsed);
    if (command.help) {
        printUsage(true);
        return kExitOk;
    }
    if (command.operands.size() != 1) {
        return usageError("log: expected one ADIF_PATH");
    }

    const LogCreationResult result = createLogFile(command.operands[0], terminalProgress());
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
