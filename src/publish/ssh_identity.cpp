/*
 * Decides whether an SFTP server's host key is accepted, and sets up a curl session's login.
 * prepare installs onHostKey, which libcurl calls during the connection and which leaves the
 * fingerprint and any known_hosts contradiction in the object. untrusted reads these after the
 * transfer, so prepare must come before each attempt to clear them. probe runs the same path but
 * rejects every key, just to learn the fingerprint.
 */
#include "publish/ssh_identity.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "base/file_io.h"
#include "publish/curl_session.h"
#include "publish/fingerprint.h"
#include "publish/user_files.h"

namespace tarnwick {

SshIdentity::SshIdentity(ServerAddress address, std::string loginPath, ClientSecurity security)
    : address_(std::move(address)),
      loginPath_(std::move(loginPath)),
      security_(std::move(security)) {}

void SshIdentity::prepare(CurlSession& session, const std::string& trusted) {
    trusted_ = trusted;
    keySeen_.clear();
    knownHostsContradicted_ = false;
    const std::filesystem::path knownHosts =
        security_.knownHostsFile.empty() ? userSshDir() / "known_hosts" : security_.knownHostsFile;
    session.set(CURLOPT_SSH_KNOWNHOSTS, utf8FromPath(knownHosts).c_str());
    session.set(CURLOPT_SSH_KEYFUNCTION, &SshIdentity::onHostKey);
    // libcurl keeps this bare pointer, so the object must stay at its address while the session
    // can connect.
    session.set(CURLOPT_SSH_KEYDATA, this);
    long methods = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
    if (!security_.keyFile.empty()) {
        methods |= CURLSSH_AUTH_PUBLICKEY;
        session.set(CURLOPT_SSH_PRIVATE_KEYFILE, utf8FromPath(security_.keyFile).c_str());
        session.set(CURLOPT_SSH_PUBLIC_KEYFILE, "");  // made from the private key
        session.set(CURLOPT_KEYPASSWD, security_.keyPassphrase.c_str());
    }
    session.set(CURLOPT_SSH_AUTH_TYPES, methods);
}

// A contradiction throws whatever the code is. A fingerprint is returned only if the key itself
// failed the transfer; other failures give nullopt.
std::optional<std::string> SshIdentity::untrusted(CURLcode code) {
    if (knownHostsContradicted_) {
        throw ConnectionRefused({RefusalReason::KnownHostsMismatch, address_.name(), keySeen_, ""});
    }
    if (!keySeen_.empty() && keySeen_ != trusted_ && code == CURLE_PEER_FAILED_VERIFICATION) {
        return keySeen_;
    }
    return std::nullopt;
}

std::optional<std::string> SshIdentity::probe() {
    CurlSession session(address_);
    prepare(session, "");
    probing_ = true;
    session.set(CURLOPT_NOBODY, 1L);
    const CURLcode code = session.perform(loginPath_);
    probing_ = false;
    // The rejected key makes the transfer fail even when the probe succeeds, so the fingerprint
    // decides, not the code.
    if (keySeen_.empty()) {
        throw std::runtime_error(session.failureText(code));
    }
    return keySeen_;
}

// libcurl's look at the host key against known_hosts, before the login.
int SshIdentity::onHostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match,
                           void* self) {
    auto* identity = static_cast<SshIdentity*>(self);
    // libcurl gives a length of 0 when the key is zero-terminated base64 text instead of raw
    // bytes.
    const std::string blob = found->len != 0 ? std::string(found->key, found->len)
                                             : base64Decode(found->key).value_or("");
    identity->keySeen_ = fingerprintOf(blob);
    if (identity->probing_) {
        return CURLKHSTAT_REJECT;
    }
    if (match == CURLKHMATCH_OK) {
        return CURLKHSTAT_FINE;
    }
    if (match == CURLKHMATCH_MISMATCH) {
        identity->knownHostsContradicted_ = true;
        return CURLKHSTAT_REJECT;
    }
    // The empty check keeps an unset trusted_ from accepting a key. FINE accepts without adding
    // the key to known_hosts.
    return !identity->trusted_.empty() && identity->trusted_ == identity->keySeen_
               ? CURLKHSTAT_FINE
               : CURLKHSTAT_REJECT;
}

}  // namespace tarnwick
