#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "publish/upload.h"

namespace tarnwick::cli {

// The options of a command that ends in an upload: its own, then "--user U" and the optional
// "--mode TEXT", "--port N" and "--search-page".
std::vector<OptionSpec> withLoginOptions(std::vector<OptionSpec> own);

// The request with the user, mode and port of the arguments (the defaults of UploadRequest
// where not given), and the search page as its extra file when --search-page was given. Throws
// UsageError for a port that is not a number from 1 to 65535.
UploadRequest loginRequest(const Arguments& args);

// What settles a secure server's identity for the arguments: the fingerprint of
// "--fingerprint" (throws UsageError when it is no fingerprint), the remembered ones beside
// Tarnwick.ini, known_hosts; the SSH key of "--key", else the user's first default key.
ClientSecurity clientSecurity(const Arguments& args);

// Where the password comes from, for the usage text of such a command.
std::string passwordSource();
// The host values of FTP over TLS and SFTP and how their servers are trusted, for the same.
std::string secureHostsText();

}  // namespace tarnwick::cli
