/*
 * Gives upload commands their shared login options and turns the parsed arguments into an
 * UploadRequest. withLoginOptions extends a command's option list, and loginRequest reads the
 * values back, leaving a request field at its default where an optional option is absent.
 */
#include "cli/upload_options.h"

#include "cli/terminal_upload.h"
#include "web/search_page.h"

namespace tarnwick::cli {

namespace {
constexpr int kHighestPort = 65535;
}  // namespace

std::vector<OptionSpec> withLoginOptions(std::vector<OptionSpec> own) {
    // Appended after the command's own options, so a listing in this order shows those first.
    own.insert(own.end(), {{"--user", "U", true, "the FTP user name"},
                           {"--mode", "TEXT", false,
                            "\"1\" (the default): passive data connections; else active"},
                           {"--port", "N", false, "the FTP server's port"},
                           {"--search-page", "", false,
                            "also stores the local directory's szukaj.html after the TXT files"}});
    return own;
}

UploadRequest loginRequest(const Arguments& args) {
    UploadRequest request;
    request.user = args.get("--user");
    if (const std::string* mode = args.find("--mode")) {
        request.mode = *mode;
    }
    if (const std::string* port = args.find("--port")) {
        const std::optional<int> number = parseNumber(*port, 1, kHighestPort);
        if (!number) {
            throw UsageError("--port needs a number from 1 to " + std::to_string(kHighestPort));
        }
        request.port = *number;
    }
    // Presence alone decides here; the option's value is not looked at.
    if (args.find("--search-page") != nullptr) {
        request.extraFile = kSearchPageFileName;
    }
    return request;
}

std::string passwordSource() {
    return std::string("The password comes from ") + kPasswordVariable + " or is asked for.";
}

}  // namespace tarnwick::cli
