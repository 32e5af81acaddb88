// tarnwick-cli: the command line of cli/ on the process's own stdout and stderr.

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"

#ifdef _WIN32
#include <windows.h>

namespace {
// The messages are UTF-8: a Windows console shows them as such while the program runs, and
// gets its own code page back at the end.
class Utf8Console {
  public:
    Utf8Console() : previous_(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~Utf8Console() { SetConsoleOutputCP(previous_); }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

  private:
    UINT previous_;
};
}  // namespace
#endif

int main(int argc, char** argv) {
    // The upload log's time of day follows the user's regional settings.
    std::setlocale(LC_TIME, "");
#ifdef _WIN32
    const Utf8Console console;
#endif
    tarnwick::cli::Output output{std::cout, std::cerr};
    return tarnwick::cli::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), output);
}
