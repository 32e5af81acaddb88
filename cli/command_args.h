#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command.h"

namespace tarnwick::cli {

// The arguments of one command: its operands, the values of its options, and whether help
// was asked for. "--" ends the options; an option takes its value as "--name VALUE" or
// "--name=VALUE".
struct CommandArgs {
    struct Option {
        std::string name;  // "--adif"
        std::string value;
    };
    std::vector<std::string> operands;
    std::vector<Option> options;
    bool help = false;

    const std::string* value(std::string_view name) const {
        for (const Option& option : options) {
            if (option.name == name) {
                return &option.value;
            }
        }
        return nullptr;
    }
};

// Parses `args` for a command whose options (all taking a value) are `optionNames`; gives the
// text of the usage error for an unknown option or a missing value.
inline std::variant<CommandArgs, std::string> parseCommandArgs(
    const std::vector<std::string>& args, const std::vector<std::string_view>& optionNames) {
    CommandArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            bool known = false;
            for (std::string_view option : optionNames) {
                known = known || option == name;
            }
            if (!known) {
                return "unknown option " + arg;
            }
            if (equals != std::string::npos) {
                parsed.options.push_back({name, arg.substr(equals + 1)});
            } else if (i + 1 < args.size()) {
                parsed.options.push_back({name, args[++i]});
            } else {
                return name + " needs a value";
            }
        }
    }
    return parsed;
}

// Parses the arguments of `command`, which takes one operand named `operandName`. Gives the
// arguments, or the exit code when the command is to end at once: after printing the usage for
// --help, or after a usage error.
inline std::variant<CommandArgs, int> parseOneOperandCommand(
    std::string_view command, const std::vector<std::string>& args,
    const std::vector<std::string_view>& optionNames, std::string_view operandName) {
    auto parsed = parseCommandArgs(args, optionNames);
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        return usageError(std::string(command) + ": " + *error);
    }
    CommandArgs& arguments = std::get<CommandArgs>(parsed);
    if (arguments.help) {
        printUsage(true);
        return kExitOk;
    }
    if (arguments.operands.size() != 1) {
        return usageError(std::string(command) + ": expected one " + std::string(operandName));
    }
    return std::move(arguments);
}

}  // namespace tarnwick::cli
