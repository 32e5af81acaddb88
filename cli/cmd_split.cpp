// tarnwick-cli split LOG_PATH [--adif ADIF_PATH]: LOG splitting into the 36 TXT files of the
// current directory, as the main window runs it for the LOG file in Edit2.
#include <iostream>

#include "cli/command_args.h"
#include "cli/terminal_progress.h"
#include "conversion/log_splitting.h"

namespace tarnwick::cli {

namespace {
int runSplit(const std::vector<std::string>& args) {
    const auto parsed = parseOneOperandCommand("split", args, {"--adif"}, "LOG_PATH");
    if (const int* exitCode = std::get_if<int>(&parsed)) {
        return *exitCode;
    }
    const CommandArgs& command = std::get<CommandArgs>(parsed);

    // Without --adif the LOG file itself sizes the progress bar.
    const std::string& logPath = command.operands[0];
    const std::string* adifPath = command.value("--adif");
    const SplitResult result =
        splitLogFile(logPath, adifPath != nullptr ? *adifPath : logPath, ".", terminalProgress());
    if (result.outcome == SplitResult::Outcome::NoLogFile) {
        std::cerr << kNoLogFile << "\n";
        return kExitRefused;
    }
    std::cout << kSplitDone << "\n";
    return kExitOk;
}

const CommandRegistration registration{{
    "split",
    "split LOG_PATH [--adif ADIF_PATH]",
    "Splits the LOG file into 0.TXT ... Z.TXT in the current directory; the ADIF file, when "
    "given, sizes the progress bar.",
    &runSplit,
}};
}  // namespace

}  // namespace tarnwick::cli
