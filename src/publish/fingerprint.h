#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// A server's identity as the user compares and trusts it: "SHA256:" and the unpadded Base64 of
// the SHA-256 of the certificate's public key (its SubjectPublicKeyInfo), or of the SSH host key
// (as ssh-keygen -l prints it).
inline constexpr std::string_view kFingerprintPrefix = "SHA256:";

std::string base64Encode(std::string_view bytes, bool padded);
// Ignores line breaks and blanks; nullopt for any other character outside the alphabet.
std::optional<std::string> base64Decode(std::string_view text);

// The fingerprint of raw key bytes: SubjectPublicKeyInfo (DER) or an SSH public key blob.
std::string fingerprintOf(std::string_view keyBytes);

// The fingerprint of the first certificate of a PEM text; nullopt when it holds none that parses.
std::optional<std::string> certificateFingerprint(std::string_view pem);

// A well-formed fingerprint ("SHA256:" and 43 Base64 characters of 32 bytes), as the user may
// give it: also with the "=" padding. Gives the canonical unpadded form, or nullopt.
std::optional<std::string> normalFingerprint(std::string_view text);

// libcurl's pin of a public key for a fingerprint: "sha256//" and the padded Base64.
std::string curlPin(const std::string& fingerprint);

}  // namespace tarnwick
