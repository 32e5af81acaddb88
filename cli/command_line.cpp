/*
 * Turns the words of the command line into one command run and an exit code. runCommandLine looks
 * the first word up in a table, and runCommand parses the rest against that command's own operand
 * and options before calling its run function. Text goes to the two streams of the Output passed
 * in. Usage mistakes travel up as UsageError to runCommandLine, which turns them into a message,
 * the usage text and kExitError.
 */
#include "cli/command_line.h"

#include <exception>

#include "tarnwick_version.h"

namespace tarnwick::cli {

namespace {

constexpr const char* kProgram = "tarnwick-cli";

// The commands in the order of the usage text.
const std::vector<Command>& commands() {
    // Built on the first call and kept for the rest of the run, so the pointers findCommand hands
    // out stay valid.
    static const std::vector<Command> all = {
        logCommand(), splitCommand(), uploadCommand(), publishCommand(), configCommand(),
    };
    return all;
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
        std::string text = std::string(option.name) + " " + std::string(option.valueName);
        // A required "--host" with the value name H adds " --host H"; an optional "--mode" with
        // TEXT adds " [--mode TEXT]".
        line += option.required ? " " + text : " [" + text + "]";
    }
    return line;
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

const Command* findCommand(const std::string& name) {
    for (const Command& command : commands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// Bad usage of a command is told with the command's name before it.
int runCommand(const Command& command, const std::vector<std::string>& args, Output& output) {
    try {
        const Arguments arguments = parseArguments(command.operand, command.options, args);
        if (arguments.help) {
            printUsage(output.out);
            return kExitOk;
        }
        if (arguments.version) {
            printVersion(output.out);
            return kExitOk;
        }
        return command.run(arguments, output);
    } catch (const UsageError& error) {
        // The try block spans the run call too, so a UsageError thrown while the command runs gets
        // the prefix as well: "--port needs a number" becomes "upload: --port needs a number".
        throw UsageError(std::string(command.name) + ": " + error.what());
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, Output& output) {
    try {
        if (args.empty()) {
            throw UsageError("no command given");
        }
        const std::string& first = args.front();
        // Commands are looked up first, so one named like a built-in word below would win over it.
        if (const Command* command = findCommand(first)) {
            return runCommand(*command, {args.begin() + 1, args.end()}, output);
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
        output.err << kProgram << ": " << error.what() << "\n\n";
        printUsage(output.err);
        return kExitError;
    } catch (const std::exception& error) {
        output.err << error.what() << "\n";
        return kExitError;
    }
}

}  // namespace tarnwick::cli
