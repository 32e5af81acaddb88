#include "publish/user_files.h"

#include <cstdlib>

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

}  // namespace tarnwick
