// tarnwick-cli upload: the upload of the 36 TXT files of a local directory, as the upload
// window's "Wyślij pliki" runs it (the password from the environment or the terminal).

#include "cli/command.h"
#include "cli/terminal_upload.h"

namespace tarnwick::cli {
namespace {

int runUpload(const std::vector<std::string>& args) {
    UploadOptions options =
        readUploadOptions("upload", args, {"--host", "--remote-dir", "--local-dir"});
    if (options.exitCode) {
        return *options.exitCode;
    }
    UploadRequest& request = options.request;
    request.host = options.get("--host");
    request.remoteDir = options.get("--remote-dir");
    request.localDir = options.get("--local-dir");
    request.password = ftpPassword();
    return runTerminalUpload(request);
}

const CommandRegistration registration{{
    "upload",
    "upload --host H --remote-dir D --local-dir L --user U [--mode TEXT] [--port N]",
    "Uploads L0.TXT ... LZ.TXT into D on the FTP server H (mode \"1\": passive, the default; "
    "port 21 unless given). The password comes from TARNWICK_FTP_PASSWORD or is asked for.",
    &runUpload,
}};

}  // namespace
}  // namespace tarnwick::cli
