#pragma once

#include <optional>
#include <string>

#include "publish/server_identity.h"

namespace tarnwick {

// FTP over TLS (explicit or implicit): TLS on the control and every data connection, never
// plain FTP. The server's certificate is trusted when the system trusts it for the host name, or
// when its public key has the trusted fingerprint (libcurl's pin).
class TlsIdentity final : public ServerIdentity {
  public:
    TlsIdentity(ServerAddress address, std::string loginPath);

    void prepare(CurlSession& session, const std::string& trusted) override;
    std::optional<std::string> encryption(const CurlSession& session) const override;
    bool shown() const override { return false; }
    std::optional<std::string> untrusted(CURLcode code) override;
    std::optional<std::string> probe() override;

  private:
    std::optional<std::string> readCertificate() const;

    ServerAddress address_;
    std::string loginPath_;
};

}  // namespace tarnwick
