/*
 * Works out where the user's SSH files lie and gathers them, with the trusted servers file, into
 * the settings for secure connections.
 */
#include "publish/user_files.h"

#include <cstdlib>

#include "config/config_dir.h"
#include "config/trusted_servers.h"
#include "conversion/file_io.h"

namespace tarnwick {

std::filesystem::path userHomeDir() {
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return home != nullptr && *home != '\0' ? pathFromLocal8Bit(home) : std::filesystem::path();
}

std::filesystem::path userSshDir() {
    return userHomeDir() / ".ssh";
}

std::vector<std::filesystem::path> defaultSshKeyFiles() {
    const std::filesystem::path dir = userSshDir();
    return {dir / "id_ed25519", dir / "id_ecdsa", dir / "id_rsa"};
}

// Both server lists are set without checking that they exist. The first existing key wins: with
// id_ecdsa and id_rsa present, id_ecdsa is taken. With none present, keyFile keeps its initial
// value.
ClientSecurity userClientSecurity() {
    ClientSecurity security;
    security.trustedServersFile = configDir() / kTrustedServersFileName;
    security.knownHostsFile = userSshDir() / "known_hosts";
    for (const std::filesystem::path& key : defaultSshKeyFiles()) {
        if (isExistingFile(key)) {
            security.keyFile = key;
            break;
        }
    }
    return security;
}

}  // namespace tarnwick
