// tarnwick-cli split LOG_PATH [--adif ADIF_PATH]: LOG splitting into the 36 TXT files of the
// current directory, as the main window runs it for the LOG file name.

#include "cli/command.h"
#include "cli/terminal_progress.h"
#include "conversion/log_splitting.h"

namespace tarnwick::cli {

namespace {
int runSplit(const Arguments& args, Output& output) {
    // Without --adif the LOG file itself sizes the progress bar.
    const std::string& logPath = args.operands[0];
    const std::string* adifPath = args.find("--adif");
    const SplitResult result =
        splitLogFile(logPath, adifPath != nullptr ? *adifPath : logPath, ".", terminalProgress());
    if (result.outcome == SplitResult::Outcome::NoLogFile) {
        output.err << kNoLogFile << "\n";
        return kExitRefused;
    }
    output.out << kSplitDone << "\n";
    return kExitOk;
}
}  // namespace

Command splitCommand() {
    return {
        .name = "split",
        .operand = "LOG_PATH",
        .options = {{"--adif", "ADIF_PATH", false,
                     "the ADIF file that the LOG file was made from"}},
        .summary =
            "Splits the LOG file into 0.TXT ... Z.TXT in the current directory; the ADIF "
            "file, when given, sizes the progress bar.",
        .run = &runSplit,
    };
}

}  // namespace tarnwick::cli
