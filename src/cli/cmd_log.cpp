// tarnwick-cli log ADIF_PATH: LOG creation, as the main window runs it for the ADIF path.

#include "cli/command.h"
#include "cli/terminal_progress.h"
#include "conversion/log_creation.h"

namespace tarnwick::cli {

namespace {
int runLog(const Arguments& args, Output& output) {
    const LogCreationResult result = createLogFile(args.operands[0], terminalProgress());
    if (result.outcome != LogCreationResult::Outcome::Created) {
        output.err << result.message << "\n";
        return kExitRefused;
    }
    output.out << result.logFileName << "\n" << result.message << "\n";
    return kExitOk;
}
}  // namespace

Command logCommand() {
    return {
        .name = "log",
        .operand = "ADIF_PATH",
        .summary = "Creates the LOG file from the ADIF file and prints its name.",
        .run = &runLog,
    };
}

}  // namespace tarnwick::cli
