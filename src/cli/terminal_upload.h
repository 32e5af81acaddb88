#pragma once

#include <string>

#include "cli/command.h"
#include "publish/upload.h"

namespace tarnwick::cli {

inline constexpr const char* kPasswordVariable = "TARNWICK_FTP_PASSWORD";
inline constexpr const char* kKeyPassphraseVariable = "TARNWICK_KEY_PASSPHRASE";

// Shows `prompt` on the terminal (stderr) and reads one line, with or without its echo.
std::string askOnTerminal(const char* prompt, bool echo);

// The password for `user` at the server of the host value `host`, and the passphrase of an
// SFTP login's key, into `request` and `security`: the password from the environment variable
// kPasswordVariable, else the netrc file, else asked for on the terminal (stderr) without echo
// when stdin is one; never from the command line. An SFTP login with a key needs none; the
// key's passphrase comes from kKeyPassphraseVariable or is asked for when the key is encrypted.
// Returns false, after telling `output.err` which sources were tried, when there is none.
bool takeSecrets(UploadRequest& request, ClientSecurity& security, Output& output);

// Runs the upload with the output as its view: every log line on output.out as it is written;
// a refusal's text on output.err. Returns the exit code: 0 when all 36 files were stored, 1 on
// a refusal, 2 when the connection or login failed (its reason on output.err). An error that
// ended the upload is thrown.
int runTerminalUpload(const UploadRequest& request, const ClientSecurity& security, Output& output);

}  // namespace tarnwick::cli
