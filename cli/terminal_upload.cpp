/*
 * Carries an FTP upload from command-line words to an exit code on a plain terminal.
 * readUploadOptions checks the words and fills an UploadRequest, ftpPassword fetches the password
 * from the environment or a prompt, and runTerminalUpload drives an Upload with a view that prints
 * log lines and holds back the notice. A caller must look at exitCode before using the parsed
 * options, since help and usage errors return early with the rest unfilled or partly filled.
 */
#include "cli/terminal_upload.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "cli/command.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace tarnwick::cli {

namespace {

constexpr const char* kPasswordVariable = "TARNWICK_FTP_PASSWORD";

// Prints log lines as they come; keeps the notice for the exit.
class TerminalUploadView : public UploadView {
  public:
    void clearLog() override {}
    // std::endl flushes each line, so progress shows at once even when stdout is a pipe or a file.
    void appendLogLine(const std::string& line) override { std::cout << line << std::endl; }
    void showNotice(const std::string& text) override { notice = text; }
    void showClearButton() override {}

    std::string notice;
};

// Reads one line from the terminal with its echo switched off.
std::string readWithoutEcho() {
    std::string line;
#ifdef _WIN32
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::getline(std::cin, line);
    SetConsoleMode(input, mode);
#else
    termios saved{};
    // When the settings cannot be read, the line is still read but the terminal is left untouched.
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Just the echo bit differs from the saved settings, so line editing works as before;
        // TCSAFLUSH also drops input typed but not yet read.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
    std::getline(std::cin, line);
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
#endif
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

bool stdinIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

}  // namespace

const std::string* UploadOptions::find(const std::string& name) const {
    for (const auto& [key, value] : values) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

const std::string& UploadOptions::get(const std::string& name) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none;
    const std::string* value = find(name);
    return value != nullptr ? *value : none;
}

UploadOptions readUploadOptions(const std::string& command, const std::vector<std::string>& args,
                                const std::vector<std::string>& ownOptions) {
    UploadOptions options;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(true);
        options.exitCode = kExitOk;
        return options;
    }
    const auto fail = [&](const std::string& error) {
        options.exitCode = usageError(command + ": " + error);
        return options;
    };
    std::vector<std::string> required = ownOptions;
    required.push_back("--user");
    std::vector<std::string> known = required;
    known.insert(known.end(), {"--mode", "--port"});

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        const auto equals = name.find('=');
        // "--mode=a=b" splits at the first "=" into "--mode" and "a=b"; a word that does not start
        // with "--" is kept whole.
        const bool joined = name.rfind("--", 0) == 0 && equals != std::string::npos;
        if (joined) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            return fail("unknown option " + name);
        }
        if (!joined) {
            if (i + 1 == args.size()) {
                return fail(name + " needs a value");
            }
            // The next word is taken as the value whatever it looks like: "--user --mode" gives
            // the user "--mode".
            value = args[++i];
        }
        if (options.find(name) != nullptr) {
            return fail(name + " given twice");
        }
        options.values.emplace_back(name, value);
    }
    for (const std::string& name : required) {
        if (options.find(name) == nullptr) {
            return fail("missing " + name);
        }
    }

    options.request.user = options.get("--user");
    if (const std::string* mode = options.find("--mode")) {
        options.request.mode = *mode;
    }
    if (const std::string* port = options.find("--port")) {
        char* end = nullptr;
        const long number = std::strtol(port->c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so "21x" leaves end at "x" and is
        // refused. A number too large for long comes back as LONG_MAX and fails the range test.
        if (port->empty() || *end != '\0' || number < 1 || number > 65535) {
            return fail("--port needs a number from 1 to 65535");
        }
        options.request.port = static_cast<int>(number);
    }
    return options;
}

std::string ftpPassword() {
    if (const char* password = std::getenv(kPasswordVariable)) {
        // A variable that is set but empty counts too: the result is "" and no prompt appears.
        return password;
    }
    if (!stdinIsTerminal()) {
        return "";
    }
    // The prompt goes to stderr, which keeps it out of the log lines on stdout.
    std::cerr << "Hasło serwera FTP: " << std::flush;
    std::string password = readWithoutEcho();
    // The user's Enter was not echoed, so the line is ended here.
    std::cerr << std::endl;
    return password;
}

int runTerminalUpload(const UploadRequest& request) {
    // The client and the view are declared before the upload that is given them, so they are
    // destroyed after it.
    const auto client = makeFtpClient();
    TerminalUploadView view;
    Upload upload(*client, view);
    switch (upload.run(request)) {
        case UploadOutcome::Completed:
            return kExitOk;
        case UploadOutcome::MissingFields:
        case UploadOutcome::NoTxtFiles:
            std::cerr << view.notice << "\n";
            return kExitRefused;
        case UploadOutcome::NoConnection:
            break;
    }
    std::cerr << upload.connectionError() << "\n";
    return kExitError;
}

}  // namespace tarnwick::cli
