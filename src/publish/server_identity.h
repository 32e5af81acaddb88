#pragma once

#include <memory>
#include <optional>
#include <string>

#include "publish/curl_library.h"
#include "publish/ftp_client.h"
#include "publish/server_address.h"

namespace tarnwick {

class CurlSession;

// How a transport settles the identity of its server before the login: a TLS certificate, an
// SSH host key, or nothing for plain FTP. One is chosen for the address when the client connects.
// Fingerprints are those of fingerprint.h.
class ServerIdentity {
  public:
    virtual ~ServerIdentity() = default;

    // Sets the options of a login attempt that settle the server's identity and keep the login
    // secure. `trusted` is a fingerprint that stands for the identity ("": none).
    virtual void prepare(CurlSession& session, const std::string& trusted) = 0;
    // After a successful login: the encryption of the connection ("TLS 1.2", "SSH"); nullopt
    // when it has none.
    virtual std::optional<std::string> encryption(const CurlSession& session) const = 0;
    // Whether the server showed its identity to the last attempt (an SSH host key: the server
    // had answered).
    virtual bool shown() const = 0;
    // After a failed attempt with libcurl's `code`: throws ConnectionRefused for a refusal of the
    // transport's own; gives the identity that the server showed when the failure was that no
    // trust covered it; else nullopt.
    virtual std::optional<std::string> untrusted(CURLcode code) = 0;
    // The server's identity, from a connection of its own that ends before any login; nullopt
    // when the transport has none. Throws when none could be read.
    virtual std::optional<std::string> probe() = 0;
};

// The identity of the address's transport. `loginPath` is the path that a login request names
// (remote_paths.h).
std::unique_ptr<ServerIdentity> makeServerIdentity(const ServerAddress& address,
                                                   const std::string& loginPath,
                                                   const ClientSecurity& security);

}  // namespace tarnwick
