// tarnwick-cli: the command line of cli/ on the process's own stdout and stderr.

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"

int main(int argc, char** argv) {
    // The upload log's time of day follows the user's regional settings.
    std::setlocale(LC_TIME, "");
    const tarnwick::cli::Utf8Console console;
    tarnwick::cli::Output output{std::cout, std::cerr};
    return tarnwick::cli::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), output);
}
