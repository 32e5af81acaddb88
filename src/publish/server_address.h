#pragma once

#include <string>

namespace tarnwick {

// How the upload reaches a server.
enum class Transport {
    Ftp,             // plain FTP
    FtpExplicitTls,  // FTP with AUTH TLS before the login, TLS on every data connection
    FtpImplicitTls,  // FTP inside TLS from the first byte
    Sftp,            // SFTP over SSH
};

// A host value resolved: "ftp.example.pl" (plain FTP, the text passed on whole as the host
// name, so "name:2121" still goes to port 21 of the host "name:2121"), or "ftp://", "ftpes://",
// "ftps://", "sftp://" followed by a host name, IPv4 address or bracketed IPv6 address with an
// optional ":port" and an optional "/".
struct ServerAddress {
    Transport transport = Transport::Ftp;
    std::string host;  // as it stands in a URL (an IPv6 address in brackets)
    int port = 0;
    bool schemeGiven = false;

    bool secure() const { return transport != Transport::Ftp; }
    bool tls() const {
        return transport == Transport::FtpExplicitTls || transport == Transport::FtpImplicitTls;
    }
    // "ftpes://host:port": how the user names the server, and its key among trusted servers.
    std::string name() const;
    // libcurl's scheme of the URL ("ftp", "ftps", "sftp").
    const char* curlScheme() const;
};

// Resolves `value`; `port` (0: not given) serves a value without a port of its own, else the
// transport's default port. Throws std::runtime_error for a scheme value it cannot read.
ServerAddress parseServerAddress(const std::string& value, int port);

}  // namespace tarnwick
