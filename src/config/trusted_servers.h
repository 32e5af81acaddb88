#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick {

// The servers whose identity the user trusted, kept beside "Tarnwick.ini": one line per server,
// its name ("ftpes://host:port", "sftp://host:port") and its fingerprint ("SHA256:…"), separated
// by a blank. Lines of another form are kept as they are and otherwise ignored.
inline constexpr const char* kTrustedServersFileName = "TrustedServers.txt";

// The fingerprint remembered for `server` in `file`; nullopt when none (or no file).
std::optional<std::string> trustedFingerprint(const std::filesystem::path& file,
                                              const std::string& server);

// Remembers `fingerprint` for `server`, in place of the one remembered before. Throws
// std::runtime_error naming the file when it cannot be written.
void trustFingerprint(const std::filesystem::path& file, const std::string& server,
                      const std::string& fingerprint);

}  // namespace tarnwick
