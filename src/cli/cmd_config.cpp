// tarnwick-cli config: the 16 values of "Tarnwick.ini" in key order, after a comment line that
// names the file read, so that the output is itself a valid INI file.

#include <string>
#include <string_view>

#include "cli/command.h"
#include "config/config_dir.h"
#include "config/configuration.h"

namespace tarnwick::cli {

namespace {
int runConfig(const Arguments&, Output& output) {
    const std::filesystem::path dir = configDir();
    const ConfigValues values = loadConfiguration(dir);
    output.out << "; " << configFilePath(dir).string() << "\n";
    std::string_view section;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        if (kConfigKeys[i].section != section) {
            section = kConfigKeys[i].section;
            output.out << "[" << section << "]\n";
        }
        output.out << kConfigKeys[i].key << "=" << values[i] << "\n";
    }
    return kExitOk;
}
}  // namespace

Command configCommand() {
    return {
        .name = "config",
        .summary = "Prints the " + std::to_string(kConfigKeyCount) + " values of " +
                   kConfigFileName +
                   " in key order, after the line \"; PATH\" that names the file read (beside "
                   "the program; in ~/.config/tarnwick once installed from its package).",
        .run = &runConfig,
    };
}

}  // namespace tarnwick::cli
