// tarnwick-cli config: the 16 values of "Tarnwick.ini" beside the executable, in key order.

#include <iostream>
#include <string_view>

#include "cli/command.h"
#include "config/config_dir.h"
#include "config/configuration.h"

namespace tarnwick::cli {
namespace {

int runConfig(const std::vector<std::string>& args) {
    if (!args.empty()) {
        return usageError("config takes no arguments");
    }
    const ConfigValues values = loadConfiguration(configDir());
    // A heading is printed whenever the section differs from the previous key's, so keys of one
    // section must be neighbours in kConfigKeys or their heading would repeat.
    std::string_view section;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        if (kConfigKeys[i].section != section) {
            section = kConfigKeys[i].section;
            std::cout << "[" << section << "]\n";
        }
        // The same index serves both arrays: values[i] belongs to kConfigKeys[i].
        std::cout << kConfigKeys[i].key << "=" << values[i] << "\n";
    }
    return kExitOk;
}

// Constructing this static object enters the command in the list.
const CommandRegistration registration{{
    "config",
    "config",
    "Prints the 16 values of Tarnwick.ini (beside the program) in key order.",
    runConfig,
}};

}  // namespace
}  // namespace tarnwick::cli
