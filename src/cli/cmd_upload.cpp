// tarnwick-cli upload: the upload of the 36 TXT files of a local directory, as the upload
// window's "Wyślij pliki" runs it (the password from the environment or the terminal).

#include <string>

#include "base/file_io.h"
#include "cli/command.h"
#include "cli/terminal_upload.h"
#include "cli/upload_options.h"
#include "web/published_files.h"

namespace tarnwick::cli {

namespace {
int runUpload(const Arguments& args, Output& output) {
    UploadRequest request = loginRequest(args);
    request.host = args.get("--host");
    request.remoteDir = args.get("--remote-dir");
    request.localDir = args.get("--local-dir");
    // The status file that publish made goes with the search page, and in the changed-only
    // mode, when the local directory holds it.
    if (request.changedOnly || !request.extraFiles.empty()) {
        for (const std::string& name : publishedFileNames()) {
            if (isExistingFile(pathFromLocal8Bit(request.localDir + name))) {
                request.extraFiles.push_back(name);
            }
        }
    }
    ClientSecurity security = clientSecurity(args);
    if (!takeSecrets(request, security, output)) {
        return kExitRefused;
    }
    return runTerminalUpload(request, security, output);
}
}  // namespace

Command uploadCommand() {
    const std::string port = std::to_string(kFtpPort);
    return {
        .name = "upload",
        .options = withLoginOptions(
            {{"--host", "H", true, "the FTP server's name or address"},
             {"--remote-dir", "D", true, "the directory on the server that receives the files"},
             {"--local-dir", "L", true,
              "the local directory, ending in a separator (its text comes before each name)"}}),
        .summary =
            "Uploads L0.TXT ... LZ.TXT into D on the FTP server H (mode \"1\": passive, "
            "the default; port " +
            port + " unless given). " + passwordSource() + " " + secureHostsText(),
        .run = &runUpload,
    };
}

}  // namespace tarnwick::cli
