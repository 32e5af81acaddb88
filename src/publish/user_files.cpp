#include "publish/user_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "config/config_dir.h"
#include "config/trusted_servers.h"
#include "publish/fingerprint.h"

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

bool isEncryptedKeyFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr std::string_view kBegin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    const auto begin = text.find(kBegin);
    if (begin == std::string::npos) {
        return text.find("ENCRYPTED") != std::string::npos;
    }
    const auto end = text.find("-----END", begin);
    const std::string body = text.substr(begin + kBegin.size(), end - begin - kBegin.size());
    // "openssh-key-v1\0", then the cipher's name as a string of 4 length bytes: "none" unless
    // the key is encrypted.
    const std::string bytes = base64Decode(body).value_or("");
    constexpr std::size_t kCipherAt = 15 + 4;
    return bytes.size() >= kCipherAt + 4 && bytes.compare(kCipherAt, 4, "none") != 0;
}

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
