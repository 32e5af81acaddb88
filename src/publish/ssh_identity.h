#pragma once

#include <optional>
#include <string>

#include "publish/server_identity.h"

namespace tarnwick {

// SFTP: the server's host key is trusted when known_hosts holds it for the host, or when it has
// the trusted fingerprint; a key that contradicts known_hosts is refused. The login by password
// (also keyboard-interactive), or by the private key of ClientSecurity.
class SshIdentity final : public ServerIdentity {
  public:
    SshIdentity(ServerAddress address, std::string loginPath, ClientSecurity security);

    void prepare(CurlSession& session, const std::string& trusted) override;
    std::optional<std::string> encryption(const CurlSession&) const override { return "SSH"; }
    bool shown() const override { return !keySeen_.empty(); }
    std::optional<std::string> untrusted(CURLcode code) override;
    std::optional<std::string> probe() override;

  private:
    static int onHostKey(CURL*, const curl_khkey* known, const curl_khkey* found,
                         curl_khmatch match, void* self);

    ServerAddress address_;
    std::string loginPath_;
    ClientSecurity security_;
    std::string trusted_;
    std::string keySeen_;  // the fingerprint of the host key, once it came
    bool knownHostsContradicted_ = false;
    bool probing_ = false;  // the host key is only looked at
};

}  // namespace tarnwick
