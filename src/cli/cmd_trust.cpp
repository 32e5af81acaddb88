// tarnwick-cli trust: connects to a server of FTP over TLS or SFTP, prints its fingerprint and
// remembers it beside Tarnwick.ini, so that later uploads there trust it.

#include <optional>
#include <string>

#include "base/file_io.h"
#include "cli/command.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/terminal_upload.h"
#include "cli/upload_options.h"
#include "config/config_dir.h"
#include "config/trusted_servers.h"
#include "publish/fingerprint.h"
#include "publish/server_address.h"

namespace tarnwick::cli {

namespace {

// The whole answer must equal an entry, case included and with no trimming: "Tak" passes, while
// "YES", an empty answer or one with a space around it counts as a no.
bool isYes(const std::string& answer) {
    for (const char* yes : kTrustYes) {
        if (answer == yes) {
            return true;
        }
    }
    return false;
}

// Nothing is remembered unless the server's fingerprint equals the given one or a person accepts
// it at the prompt; each other path returns or throws before trustFingerprint().
int runTrust(const Arguments& args, Output& output) {
    const UploadRequest request = loginRequest(args);
    const std::string& host = args.get("--host");
    std::optional<std::string> given;
    if (const std::string* text = args.find("--fingerprint")) {
        // Brought to its normal form before serverFingerprint() is called, so a malformed value
        // ends as a usage error at once and the check below can be a plain string comparison.
        given = normalFingerprint(*text);
        if (!given) {
            throw UsageError(
                "--fingerprint needs SHA256: and the 43 Base64 characters of a "
                "SHA-256 digest");
        }
    }
    const ServerAddress address = parseServerAddress(host, request.port);
    // Tested first, because a connection without TLS or SSH offers no certificate or key to take a
    // fingerprint of.
    if (!address.secure()) {
        throw UsageError("--host needs ftpes://, ftps:// or sftp://: plain FTP has no identity");
    }
    // The name shown in the messages is also the one the fingerprint is remembered under.
    const std::string server = address.name();
    const std::string fingerprint = serverFingerprint(host, request.port);
    // Printed before the decision, so the fingerprint is seen even when the command then does not
    // remember it.
    output.out << server << " " << fingerprint << std::endl;

    const std::filesystem::path file = configDir() / kTrustedServersFileName;
    if (given) {
        if (*given != fingerprint) {
            output.err << kTrustServer << server << kTrustHasFingerprint << fingerprint
                       << kTrustNotGiven << *given << kTrustNotRemembered << "\n";
            return kExitError;
        }
    } else {
        // With piped input nobody can answer, so this is an error (exit 2), unlike a typed no
        // (exit 1).
        if (!stdinIsTerminal()) {
            output.err << kTrustNoTerminal << "\n";
            return kExitError;
        }
        const std::string prompt =
            kTrustAsk + server + kTrustAskFingerprint + fingerprint + kTrustAskEnd;
        if (!isYes(askOnTerminal(prompt.c_str(), true))) {
            output.err << kTrustRefused << "\n";
            return kExitRefused;
        }
    }
    trustFingerprint(file, server, fingerprint);
    output.out << kTrustRemembered << utf8FromPath(file) << std::endl;
    return kExitOk;
}

}  // namespace

Command trustCommand() {
    return {
        .name = "trust",
        .options = {{"--host", "H", true}, {"--port", "N"}, {"--fingerprint", "SHA256:..."}},
        .summary =
            "Connects to the server H (ftpes://, ftps:// or sftp://), prints its "
            "fingerprint and remembers it for later uploads: with --fingerprint when it "
            "matches (else exit 2), without after a yes typed on the terminal.",
        .run = &runTrust,
    };
}

}  // namespace tarnwick::cli
