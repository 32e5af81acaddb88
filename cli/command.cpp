/*
 * Collects the subcommands, which add themselves through static CommandRegistration objects, and
 * prints the usage text from that list.
 */
#include "cli/command.h"

#include <cstdio>
#include <iostream>

namespace tarnwick::cli {

namespace {
std::vector<Command>& registry() {
    // Created on first use, so registrations in other source files work in whatever order static
    // objects are initialised.
    static std::vector<Command> all;
    return all;
}
}  // namespace

const std::vector<Command>& commands() {
    return registry();
}

CommandRegistration::CommandRegistration(Command command) {
    registry().push_back(std::move(command));
}

void printUsage(bool toStdout) {
    std::ostream& out = toStdout ? std::cout : std::cerr;
    out << "Usage: tarnwick-cli COMMAND [ARGUMENTS]\n"
           "       tarnwick-cli --help\n\n"
           "Commands:\n";
    for (const Command& c : commands()) {
        out << "  " << c.synopsis << "\n      " << c.summary << "\n";
    }
}

int usageError(const std::string& message) {
    std::cerr << "tarnwick-cli: " << message << "\n\n";
    printUsage(false);
    return kExitError;
}

}  // namespace tarnwick::cli
