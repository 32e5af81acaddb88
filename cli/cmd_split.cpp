// tarnwick-cli split LOG_PATH [--adif ADIF_PATH]: LOG splitting into the 36 TXT files of the
// current directory, as the main window runs it for the LOG file in Edit2.
#include <iostream>
#include <optional>

#include "cli/command.h"
#include "cli/terminal_progress.h"
#include "conversion/log_splitting.h"

namespace tarnwick::cli {

namespace {
int runSplit(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    std::optional<std::string> adifPath;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            printUsage(true);
            return kExitOk;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--adif") {
            if (i + 1 == args.size()) {
                return usageError("split: --adif needs an ADIF_PATH");
            }
            adifPath = args[++i];
        } else if (!optionsEnded && arg.starts_with("--adif=")) {
            adifPath = arg.substr(7);
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError("split: unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 1) {
        return usageError("split: expected one LOG_PATH");
    }

    const std::string& logPath = paths[0];
    const SplitResult result =
        splitLogFile(logPath, adifPath.value_or(logPath), ".", terminalProgress());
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
