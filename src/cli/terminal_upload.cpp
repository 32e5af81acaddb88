/*
 * Collects the secrets an upload needs and then runs it with the terminal as its view.
 * takeSecrets() fills the request and the security settings in place, trying the sources in a
 * fixed order and using askOnTerminal() as the last one. It has to come before
 * runTerminalUpload(), which takes both as const and turns the outcome into an exit code.
 */
#include "cli/terminal_upload.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "base/file_io.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/netrc.h"
#include "config/config_dir.h"
#include "publish/server_address.h"
#include "publish/stored_files_record.h"
#include "publish/user_files.h"

namespace tarnwick::cli {

namespace {

// Prints log lines as they come; keeps the notice for the exit.
class TerminalUploadView : public UploadView {
  public:
    explicit TerminalUploadView(std::ostream& out) : out_(out) {}
    void clearLog() override {}
    void appendLogLine(const std::string& line) override { out_ << line << std::endl; }
    // Only kept here: runTerminalUpload() prints it on the error stream once run() has returned a
    // refusal.
    void showNotice(const std::string& text) override { notice = text; }
    void uploadFinished() override {}

    std::string notice;

  private:
    std::ostream& out_;
};

}  // namespace

std::string askOnTerminal(const char* prompt, bool echo) {
    std::string line;
    {
        // The echo is off before the prompt shows, so nothing typed in answer to it is echoed.
        const HiddenInput hidden(!echo);
        std::cerr << prompt << std::flush;
        std::getline(std::cin, line);
    }
    if (!echo) {
        // The Enter that ended the hidden answer was not echoed either, so the line break is
        // written here.
        std::cerr << std::endl;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

bool takeSecrets(UploadRequest& request, ClientSecurity& security, Output& output) {
    const bool keyLogin = isKeyLogin(request, security);
    if (keyLogin && isEncryptedKeyFile(security.keyFile)) {
        // A variable that is set but empty still counts as the answer and stops the question,
        // unlike the password variable below, which must hold text.
        if (const char* passphrase = std::getenv(kKeyPassphraseVariable)) {
            security.keyPassphrase = passphrase;
        } else if (stdinIsTerminal()) {
            security.keyPassphrase = askOnTerminal(kAskKeyPassphrase, false);
        }
    }
    if (const char* password = std::getenv(kPasswordVariable); password && *password) {
        request.password = password;
        return true;
    }
    std::string host = request.host;
    try {
        host = parseServerAddress(request.host, request.port).host;
        // The netrc lookup takes an IPv6 address without its brackets: "[::1]" has 5 characters,
        // and substr(1, 3) leaves "::1".
        if (host.size() > 2 && host.front() == '[') {
            host = host.substr(1, host.size() - 2);
        }
    } catch (const std::exception&) {
        // A value that names no server: the upload will say so.
    }
    const std::filesystem::path netrc = netrcFile();
    std::ifstream in(netrc, std::ios::binary);
    // A netrc file that cannot be opened reads as empty text, so the search goes on to the
    // terminal.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (const auto password = netrcPassword(text, host, request.user)) {
        request.password = *password;
        return true;
    }
    // A key login is never asked for a password, though one from the variable or the netrc file is
    // still passed along.
    if (stdinIsTerminal() && !keyLogin) {
        request.password = askOnTerminal(kAskPassword, false);
    }
    // Reached with an empty password when stdin is no terminal or the answer was empty; only a key
    // login may go on without one.
    if (request.password.empty() && !keyLogin) {
        output.err << kNoPassword << kPasswordVariable << kNoPasswordFile << utf8FromPath(netrc)
                   << kNoPasswordMachine << host << kNoPasswordLogin << request.user
                   << kNoPasswordEnd << "\n";
        return false;
    }
    return true;
}

int runTerminalUpload(const UploadRequest& request, const ClientSecurity& security,
                      Output& output) {
    // The client and the view are declared before the Upload that works with them, so they are
    // destroyed after it.
    const auto client = makeFtpClient();
    TerminalUploadView view(output.out);
    Upload upload(*client, view);
    upload.setSecurity(security);
    upload.setRecordFile(configDir() / kStoredFilesFileName);
    switch (upload.run(request)) {
        case UploadOutcome::Completed:
            return kExitOk;
        case UploadOutcome::MissingFields:
        case UploadOutcome::NoTxtFiles:
            output.err << view.notice << "\n";
            return kExitRefused;
        case UploadOutcome::NoConnection:
            break;
    }
    output.err << upload.connectionError() << "\n";
    return kExitError;
}

}  // namespace tarnwick::cli
