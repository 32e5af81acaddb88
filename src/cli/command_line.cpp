#include "cli/command_line.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "tarnwick_version.h"

namespace tarnwick::cli {

namespace {

constexpr const char* kProgram = "tarnwick-cli";

// The commands in the order of the usage text.
const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        logCommand(),    splitCommand(),     uploadCommand(),     publishCommand(),
        configCommand(), configSetCommand(), searchPageCommand(), trustCommand(),
    };
    return all;
}

// "--mode TEXT", or "--search-page" for a switch.
std::string optionText(const OptionSpec& option) {
    std::string text(option.name);
    if (!option.valueName.empty()) {
        text += " ";
        text += option.valueName;
    }
    return text;
}

// "upload --host H ... [--mode TEXT]": the name, the operand, the options (optional ones in
// brackets) in the order the command lists them.
std::string synopsis(const Command& command) {
    std::string line(command.name);
    if (!command.operand.empty()) {
        line += " ";
        line += command.operand;
    }
    for (const OptionSpec& option : command.options) {
        line += option.required ? " " + optionText(option) : " [" + optionText(option) + "]";
    }
    return line;
}

// One command's usage: its synopsis, what it does and what each option is for.
void printCommandUsage(const Command& command, std::ostream& out) {
    out << "Usage: " << kProgram << " " << synopsis(command) << "\n\n" << command.summary << "\n";
    std::size_t width = 0;
    for (const OptionSpec& option : command.options) {
        width = std::max(width, optionText(option).size());
    }
    if (!command.options.empty()) {
        out << "\nOptions:\n";
    }
    for (const OptionSpec& option : command.options) {
        const std::string text = optionText(option);
        out << "  " << text << std::string(width - text.size() + 2, ' ') << option.help << "\n";
    }
}

// What follows a usage error: the usage line, and where the whole usage is.
void printUsageLine(std::string_view line, std::string_view helpArgs, std::ostream& out) {
    out << "Usage: " << kProgram << " " << line << "\n"
        << "Try: " << kProgram << " " << helpArgs << "\n";
}

// The usage text of every command.
void printUsage(std::ostream& out) {
    out << "Usage: " << kProgram << " COMMAND [ARGUMENTS]\n"
        << "       " << kProgram << " --help\n"
        << "       " << kProgram << " --version\n\n"
        << "Commands:\n";
    for (const Command& command : commands()) {
        out << "  " << synopsis(command) << "\n      " << command.summary << "\n";
    }
}

void printVersion(std::ostream& out) {
    out << kProgram << " " << kVersion << "\n";
}

// The command that the first arguments name and how many arguments its name takes; a name of
// two words goes before the one-word name it begins with.
const Command* findCommand(const std::vector<std::string>& args, std::size_t& words) {
    const Command* found = nullptr;
    for (const Command& command : commands()) {
        const auto space = command.name.find(' ');
        if (space == std::string_view::npos) {
            if (found == nullptr && command.name == args.front()) {
                found = &command;
                words = 1;
            }
        } else if (args.size() > 1 && command.name.substr(0, space) == args[0] &&
                   command.name.substr(space + 1) == args[1]) {
            words = 2;
            return &command;
        }
    }
    return found;
}

// Bad usage of a command is told with the command's name before it, and its usage line after.
int runCommand(const Command& command, const std::vector<std::string>& args, Output& output) {
    try {
        const Arguments arguments = parseArguments(command.operand, command.options, args);
        if (arguments.help) {
            printCommandUsage(command, output.out);
            return kExitOk;
        }
        if (arguments.version) {
            printVersion(output.out);
            return kExitOk;
        }
        return command.run(arguments, output);
    } catch (const UsageError& error) {
        output.err << kProgram << ": " << command.name << ": " << error.what() << "\n";
        printUsageLine(synopsis(command), std::string(command.name) + " --help", output.err);
        return kExitError;
    }
}

// "log, split, ..., config set, search-page".
std::string commandNames() {
    std::string names;
    for (const Command& command : commands()) {
        names += names.empty() ? "" : ", ";
        names += command.name;
    }
    return names;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, Output& output) {
    try {
        if (args.empty()) {
            throw UsageError("no command given");
        }
        const std::string& first = args.front();
        std::size_t words = 0;
        if (const Command* command = findCommand(args, words)) {
            return runCommand(
                *command, {args.begin() + static_cast<std::ptrdiff_t>(words), args.end()}, output);
        }
        if (first == "--help" || first == "-h" || first == "help") {
            printUsage(output.out);
            return kExitOk;
        }
        if (first == "--version") {
            printVersion(output.out);
            return kExitOk;
        }
        throw UsageError("unknown command: " + first);
    } catch (const UsageError& error) {
        output.err << kProgram << ": " << error.what() << "\n";
        printUsageLine("COMMAND [ARGUMENTS], COMMAND one of: " + commandNames(), "--help",
                       output.err);
        return kExitError;
    } catch (const std::exception& error) {
        output.err << error.what() << "\n";
        return kExitError;
    }
}

}  // namespace tarnwick::cli
