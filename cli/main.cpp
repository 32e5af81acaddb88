/*
 * Picks the command whose name equals the first argument and hands it the remaining ones, after
 * dealing with an empty list and the help words. The command's return value becomes the exit
 * status; a standard exception becomes its text on stderr and kExitError.
 */
#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"

using namespace tarnwick::cli;

int main(int argc, char** argv) {
    // The upload log's time of day follows the user's regional settings.
    std::setlocale(LC_TIME, "");

    std::vector<std::string> args(argv + 1, argv + argc);
    // The tests below read args[0], so an empty list has to leave here.
    if (args.empty()) {
        return usageError("no command given");
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(true);
        return kExitOk;
    }
    for (const Command& c : commands()) {
        if (c.name == args[0]) {
            try {
                return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                return kExitError;
            }
        }
    }
    return usageError("unknown command: " + args[0]);
}
