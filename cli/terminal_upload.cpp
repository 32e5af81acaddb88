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
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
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

const std::string* ParsedOptions::find(const std::string& name) const {
    for (const auto& [key, value] : values) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string ParsedOptions::get(const std::string& name, const std::string& otherwise) const {
    const std::string* value = find(name);
    return value != nullptr ? *value : otherwise;
}

bool parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& names,
                  const std::vector<std::string>& required, ParsedOptions& parsed,
                  std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        const auto equals = name.find('=');
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else if (std::find(names.begin(), names.end(), name) != names.end()) {
            error = name + " needs a value";
            return false;
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            error = "unknown option " + name;
            return false;
        }
        if (parsed.find(name) != nullptr) {
            error = name + " given twice";
            return false;
        }
        parsed.values.emplace_back(name, value);
    }
    for (const std::string& name : required) {
        if (parsed.find(name) == nullptr) {
            error = "missing " + name;
            return false;
        }
    }
    return true;
}

bool applyModeAndPort(const ParsedOptions& parsed, UploadRequest& request, std::string& error) {
    request.mode = parsed.get("--mode", "1");
    if (const std::string* port = parsed.find("--port")) {
        char* end = nullptr;
        const long number = std::strtol(port->c_str(), &end, 10);
        if (port->empty() || *end != '\0' || number < 1 || number > 65535) {
            error = "--port needs a number from 1 to 65535";
            return false;
        }
        request.port = static_cast<int>(number);
    }
    return true;
}

std::string ftpPassword() {
    if (const char* password = std::getenv(kPasswordVariable)) {
        return password;
    }
    if (!stdinIsTerminal()) {
        return "";
    }
    std::cerr << "Hasło serwera FTP: " << std::flush;
    std::string password = readWithoutEcho();
    std::cerr << std::endl;
    return password;
}

int runTerminalUpload(const UploadRequest& request) {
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
