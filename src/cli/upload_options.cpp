/*
 * Defines the login options shared by the uploading commands and turns their parsed values into an
 * UploadRequest and a ClientSecurity. withLoginOptions() extends a command's option table before
 * parsing; loginRequest() and clientSecurity() then read the arguments, so an option name changed
 * in one place must change in the other. Bad values end in a UsageError here, before any
 * connection is made.
 */
#include "cli/upload_options.h"

#include "base/file_io.h"
#include "cli/terminal_upload.h"
#include "publish/fingerprint.h"
#include "publish/user_files.h"
#include "web/search_page.h"

namespace tarnwick::cli {

namespace {
constexpr int kHighestPort = 65535;
}  // namespace

std::vector<OptionSpec> withLoginOptions(std::vector<OptionSpec> own) {
    // The entries with an empty second text are plain switches, which loginRequest() tests for
    // presence only.
    own.insert(own.end(), {{"--user", "U", true, "the FTP user name"},
                           {"--mode", "TEXT", false,
                            "\"1\" (the default): passive data connections; else active"},
                           {"--port", "N", false, "the FTP server's port"},
                           {"--fingerprint", "SHA256:...", false,
                            "trusts the server showing this identity for this run"},
                           {"--key", "FILE", false, "the SSH private key of an SFTP login"},
                           {"--search-page", "", false,
                            "also stores the local directory's szukaj.html after the TXT files"},
                           {"--changed-only", "", false,
                            "stores only the files whose bytes differ from those last stored "
                            "there, each under a temporary name renamed over the old one"}});
    return own;
}

UploadRequest loginRequest(const Arguments& args) {
    UploadRequest request;
    // The user name is read without a test for absence because it is the one login option marked
    // as required; the others go through find(), which gives null when they are missing.
    request.user = args.get("--user");
    if (const std::string* mode = args.find("--mode")) {
        request.mode = *mode;
    }
    if (const std::string* port = args.find("--port")) {
        // Both ends are allowed: 1 and 65535 pass, while 0 and 65536 are refused. Without --port
        // the request keeps its own default.
        const std::optional<int> number = parseNumber(*port, 1, kHighestPort);
        if (!number) {
            throw UsageError("--port needs a number from 1 to " + std::to_string(kHighestPort));
        }
        request.port = *number;
    }
    if (args.find("--search-page") != nullptr) {
        request.extraFiles.push_back(kSearchPageFileName);
    }
    request.changedOnly = args.find("--changed-only") != nullptr;
    return request;
}

ClientSecurity clientSecurity(const Arguments& args) {
    // The user's stored settings come first so that the options below replace them for this run.
    ClientSecurity security = userClientSecurity();
    if (const std::string* given = args.find("--fingerprint")) {
        // A SHA-256 digest has 256 bits and a Base64 character carries 6, hence 43 characters
        // without padding. The normalised form is stored, not the text as typed.
        const std::optional<std::string> fingerprint = normalFingerprint(*given);
        if (!fingerprint) {
            throw UsageError(
                "--fingerprint needs SHA256: and the 43 Base64 characters of a "
                "SHA-256 digest");
        }
        security.fingerprint = *fingerprint;
    }
    if (const std::string* key = args.find("--key")) {
        security.keyFile = pathFromLocal8Bit(*key);
        if (!isExistingFile(security.keyFile)) {
            throw UsageError("--key names no file: " + *key);
        }
    }
    return security;
}

std::string passwordSource() {
    // The std::string is needed at the front, as two character pointers cannot be added.
    return std::string("The password comes from ") + kPasswordVariable +
           ", else ~/.netrc, or is asked for.";
}

std::string secureHostsText() {
    return "H as ftpes://HOST[:PORT], ftps://HOST[:PORT] or sftp://HOST[:PORT] uploads over TLS "
           "or SSH to a server whose certificate the system trusts, whose host key known_hosts "
           "holds, or whose fingerprint was given (--fingerprint) or trusted before (trust); "
           "SFTP also logs in with the key FILE (else ~/.ssh/id_ed25519, id_ecdsa, id_rsa).";
}

}  // namespace tarnwick::cli
