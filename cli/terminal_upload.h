#pragma once

#include <string>
#include <vector>

#include "publish/upload.h"

namespace tarnwick::cli {

// The options of a command that ends in an upload ("--name VALUE" or "--name=VALUE").
// `names` lists the options the command takes, `required` those it cannot do without.
// On bad usage, returns false with the reason in `error`.
struct ParsedOptions {
    std::vector<std::pair<std::string, std::string>> values;
    const std::string* find(const std::string& name) const;
    std::string get(const std::string& name, const std::string& otherwise = "") const;
};
bool parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& names,
                  const std::vector<std::string>& required, ParsedOptions& parsed,
                  std::string& error);

// "--mode TEXT" and "--port N" of the upload; false with the reason in `error` on a bad port.
bool applyModeAndPort(const ParsedOptions& parsed, UploadRequest& request, std::string& error);

// The FTP password: the environment variable TARNWICK_FTP_PASSWORD, else asked on the terminal
// without echo; "" when neither is there. It is never taken from the command line.
std::string ftpPassword();

// Runs the upload with the terminal as its view: every log line on stdout as it is written; a
// refusal's text on stderr. Returns the exit code: 0 when all 36 files were stored, 1 on a
// refusal, 2 when the connection or login failed (its reason on stderr). An error that ended
// the upload is thrown.
int runTerminalUpload(const UploadRequest& request);

}  // namespace tarnwick::cli
