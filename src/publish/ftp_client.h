#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace tarnwick {

// The FTP control port, which the upload window always connects to.
inline constexpr int kFtpPort = 21;

// How the client decides whether to trust a secure server's identity, and the SSH key login.
// A plain FTP host uses none of it.
struct ClientSecurity {
    std::filesystem::path trustedServersFile;  // the remembered fingerprints; empty: none
    std::string fingerprint;                   // trusted for this connection; "": none
    std::filesystem::path knownHostsFile;      // OpenSSH's known_hosts; empty: none
    std::filesystem::path keyFile;             // private key for an SFTP login; empty: none
    std::string keyPassphrase;
};

// A server identity that no trust covers, asked about before the login: `previous` is the
// fingerprint remembered for it when it has changed, else "".
struct TrustQuestion {
    std::string server;  // "ftpes://host:port"
    std::string fingerprint;
    std::string previous;
};

// Why a connection ended before the login.
enum class RefusalReason {
    NoTls,                // the server offered no TLS where it was asked for
    KnownHostsMismatch,   // the SSH host key contradicts known_hosts
    NotGivenFingerprint,  // the identity is not the fingerprint given for the connection
    UntrustedIdentity,    // no trust covers the identity, and it was not trusted when asked
};

// The facts of a refusal; the upload words them for its log.
struct Refusal {
    RefusalReason reason = RefusalReason::UntrustedIdentity;
    std::string server;       // "ftpes://host:port"
    std::string fingerprint;  // the identity that the server showed; "" for NoTls
    // The fingerprint given (NotGivenFingerprint), or the one remembered for a server whose
    // identity has changed (UntrustedIdentity); else "".
    std::string expected;
};

// A connection ended before the login because the server's identity was refused or it offered
// no encryption.
class ConnectionRefused : public std::runtime_error {
  public:
    explicit ConnectionRefused(Refusal refusal)
        : std::runtime_error("Connection to " + refusal.server + " refused before the login"),
          refusal_(std::move(refusal)) {}
    const Refusal& refusal() const { return refusal_; }

  private:
    Refusal refusal_;
};

// The server refused the login (the user name, the password or the key): trying again with the
// same login would not help, and might lock the account.
class LoginRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The server refused to rename a file (it lacks the command, or its reply refused it); the
// connection is still open.
class RenameRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The server refused a store for want of space on its disk (FTP's 452 or 552, SFTP's no-space
// status); the connection is still open.
class ServerDiskFull : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The connection broke under a request (closed or reset by the server, or no reply in time),
// rather than a reply refusing it.
class ConnectionLost : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A store that the server refused or broke off while the connection held: its reply ("553 ...",
// "426 ..."; `replyCode` 0 when the transfer broke off before any reply, what() then says how).
class StoreFailed : public std::runtime_error {
  public:
    StoreFailed(int replyCode, const std::string& text)
        : std::runtime_error(text), replyCode_(replyCode) {}
    int replyCode() const { return replyCode_; }

  private:
    int replyCode_;
};

// The FTP client that the upload drives: synchronous, one control connection, notifications
// raised on the calling thread inside the operation that causes them. Failures are thrown as
// std::runtime_error whose text is the server's reply text, or names the local file with its
// full path and the system's reason.
class FtpClient {
  public:
    struct Events {
        std::function<void()> workBegin;     // the server accepted a store; data starts to flow
        std::function<void()> workEnd;       // that transfer ended, also when it broke off
        std::function<void()> disconnected;  // an opened control connection was closed
    };
    // Those of FTP over TLS and SFTP, raised during connect.
    struct SecureEvents {
        // The connection is encrypted: "TLS 1.2", "TLS 1.3", "SSH".
        std::function<void(const std::string& protocol)> encrypted;
        // Whether to trust and remember an identity; refused when not set.
        std::function<bool(const TrustQuestion& question)> askTrust;
    };

    virtual ~FtpClient() = default;

    virtual void setEvents(Events events) = 0;
    // The host value: a plain name, or a URL that names the transport (server_address.h).
    virtual void setHost(const std::string& host) = 0;
    virtual void setPort(int port) = 0;  // for a host value without a port; 0: its default
    virtual void setUsername(const std::string& user) = 0;
    virtual void setPassword(const std::string& password) = 0;
    virtual void setPassive(bool passive) = 0;  // PASV/EPSV when true, PORT/EPRT when false
    virtual void setSecureEvents(SecureEvents) {}
    virtual void setSecurity(ClientSecurity) {}

    // Opens the control connection, reads the greeting, logs in, sets image type. A failure
    // after the connection was open closes it first (raising `disconnected`), then throws;
    // ConnectionRefused when the server's identity or its lack of encryption refused it;
    // LoginRefused when the server refused the login.
    virtual void connect() = 0;
    virtual bool connected() const = 0;
    // CWD; succeeds on 200 or 250, else throws with the server's reply text. Here and below,
    // ConnectionLost when the connection failed.
    virtual void changeDir(const std::string& dir) = 0;
    // Opens the local file before anything is sent (throws naming it when it cannot), then
    // STOR remoteName in the directory changed to, replacing, never appending. StoreFailed when
    // the server refused the store or broke it off.
    virtual void put(const std::string& localPath, const std::string& remoteName) = 0;
    // Renames `from` to `to` in the directory changed to, replacing a file `to` (FTP: RNFR and
    // RNTO; SFTP: a rename that replaces, else remove and rename). RenameRefused when the server
    // refused it and the connection stays usable; any other failure as put's.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // Removes a file of the directory changed to; failures as rename's.
    virtual void remove(const std::string& name) = 0;
    // put(localPath, tempName), then rename(tempName, name); a client may overlap the two.
    virtual void putReplacing(const std::string& localPath, const std::string& tempName,
                              const std::string& name) {
        put(localPath, tempName);
        rename(tempName, name);
    }
    // QUIT and close when connected (raising `disconnected`); nothing when never connected.
    virtual void disconnect() = 0;

    // A connection that is to stay open between uploads for a long time (a watch): the client
    // may open it in a way that costs less on every later request.
    virtual void setKeepConnection(bool) {}
    // Asks the server something cheap on the open connection, so that it does not close it as
    // idle; a reply that does not come within `replyTimeout`, or a connection found broken,
    // closes it without raising `disconnected`. Returns whether it is still open.
    virtual bool keepAlive(std::chrono::milliseconds replyTimeout) = 0;
};

// The libcurl client. Connects within 30 s; every reply and every data transfer step is
// expected within 60 s, else the operation fails as for a broken connection. libcurl is loaded
// by the first connect, which throws naming it when it cannot be loaded.
std::unique_ptr<FtpClient> makeFtpClient();

// The fingerprint of the server that a host value names for FTP over TLS or SFTP (`port` as
// setPort takes it), from a connection that ends before any login. Throws std::runtime_error
// when the value names plain FTP or no identity could be read.
std::string serverFingerprint(const std::string& host, int port);

}  // namespace tarnwick
