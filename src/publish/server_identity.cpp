/*
 * Picks the object that settles a server's identity from the address's transport: a TLS one for
 * both encrypted forms of FTP, an SSH one for SFTP. Plain FTP gets an object whose answers are all
 * empty, so callers need no special case for it.
 */
#include "publish/server_identity.h"

#include "publish/ssh_identity.h"
#include "publish/tls_identity.h"

namespace tarnwick {

namespace {

// Plain FTP: no identity to settle, no encryption.
class NoIdentity final : public ServerIdentity {
  public:
    void prepare(CurlSession&, const std::string&) override {}
    std::optional<std::string> encryption(const CurlSession&) const override {
        return std::nullopt;
    }
    bool shown() const override { return false; }
    std::optional<std::string> untrusted(CURLcode) override { return std::nullopt; }
    std::optional<std::string> probe() override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<ServerIdentity> makeServerIdentity(const ServerAddress& address,
                                                   const std::string& loginPath,
                                                   const ClientSecurity& security) {
    // Without a default label, compilers can warn when a new Transport is not handled; it would
    // end up with NoIdentity.
    switch (address.transport) {
        case Transport::Ftp:
            break;
        case Transport::FtpExplicitTls:
        case Transport::FtpImplicitTls:
            return std::make_unique<TlsIdentity>(address, loginPath);
        case Transport::Sftp:
            return std::make_unique<SshIdentity>(address, loginPath, security);
    }
    return std::make_unique<NoIdentity>();
}

}  // namespace tarnwick
