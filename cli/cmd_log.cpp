// tarnwick-cli log ADIF_PATH: LOG creation, as the main window runs it for the path in Edit1.
#include <iostream>

#include "cli/command_args.h"
#include "cli/terminal_progress.h"
#include "conversion/log_creation.h"

namespace tarnwick::cli {

namespace {
int runLog(const std::vector<std::string>& args) {
    const auto parsed = parseOneOperandCommand("log", args, {}, "ADIF_PATH");
    if (const int* exitCode = std::get_if<int>(&parsed)) {
        return *exitCode;
    }
    const CommandArgs& command = std::get<CommandArgs>(parsed);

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
