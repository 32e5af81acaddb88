#pragma once

#include <filesystem>
#include <vector>

#include "publish/ftp_client.h"

namespace tarnwick {

// The user's home folder: $HOME, on Windows %USERPROFILE%; empty when unset.
std::filesystem::path userHomeDir();

// OpenSSH's folder of the user: the home folder's ".ssh" (its known_hosts and keys).
std::filesystem::path userSshDir();

// The private keys an SFTP login tries when none is named, in this order: id_ed25519, id_ecdsa,
// id_rsa of the user's SSH folder.
std::vector<std::filesystem::path> defaultSshKeyFiles();

// Whether a private key file is protected by a passphrase (OpenSSH's own format or PEM).
bool isEncryptedKeyFile(const std::filesystem::path& file);

// What settles a secure server's identity for this user: the fingerprints remembered beside
// "Tarnwick.ini", OpenSSH's known_hosts, the first default key that exists (no passphrase).
ClientSecurity userClientSecurity();

}  // namespace tarnwick
