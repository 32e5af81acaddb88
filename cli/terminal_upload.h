#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "publish/upload.h"

namespace tarnwick::cli {

// The options of a command that ends in an upload: "--name VALUE" or "--name=VALUE", each at
// most once. Every such command takes "--user U" and the optional "--mode TEXT" (default "1")
// and "--port N" (default 21), which go into `request`, and the options it names itself, all
// required, whose values are in `values`.
struct UploadOptions {
    UploadRequest request;
    std::vector<std::pair<std::string, std::string>> values;
    std::optional<int> exitCode;  // set when the command is to end at once: --help, bad usage

    const std::string* find(const std::string& name) const;
    const std::string& get(const std::string& name) const;  // "" when not given
};
UploadOptions readUploadOptions(const std::string& command, const std::vector<std::string>& args,
                                const std::vector<std::string>& ownOptions);

// The FTP password: the environment variable TARNWICK_FTP_PASSWORD, else asked on the terminal
// without echo; "" when neither is there. It is never taken from the command line.
std::string ftpPassword();

// Runs the upload with the terminal as its view: every log line on stdout as it is written; a
// refusal's text on stderr. Returns the exit code: 0 when all 36 files were stored, 1 on a
// refusal, 2 when the connection or login failed (its reason on stderr). An error that ended
// the upload is thrown.
int runTerminalUpload(const UploadRequest& request);

}  // namespace tarnwick::cli
