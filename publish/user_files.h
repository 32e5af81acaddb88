#pragma once

#include <filesystem>
#include <vector>

namespace tarnwick {

// The user's home folder: $HOME, on Windows %USERPROFILE%; empty when unset.
std::filesystem::path userHomeDir();

// OpenSSH's folder of the user: the home folder's ".ssh" (its known_hosts and keys).
std::filesystem::path userSshDir();

// The private keys an SFTP login tries when none is named, in this order: id_ed25519, id_ecdsa,
// id_rsa of the user's SSH folder.
std::vector<std::filesystem::path> defaultSshKeyFiles();

}  // namespace tarnwick
