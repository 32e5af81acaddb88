#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::cli {

// The user's netrc file: ~/.netrc, on Windows %USERPROFILE%\_netrc.
std::filesystem::path netrcFile();

// The password that a netrc text gives for `user` at `host`: the first "machine HOST" entry
// whose login is `user` (or that names no login), else the "default" entry, as curl and ftp
// read it; "macdef" bodies are skipped, and a token may be quoted.
std::optional<std::string> netrcPassword(const std::string& text, const std::string& host,
                                         const std::string& user);

}  // namespace tarnwick::cli
