#include "publish/remote_paths.h"

#include <cctype>
#include <string_view>

namespace tarnwick {

namespace {

// FTP: the login where the server puts the user; a directory is the whole text for one CWD.
class FtpPaths final : public RemotePaths {
  public:
    std::string login() const override { return ""; }
    std::string directory(const std::string& dir) const override { return urlEscape(dir) + "/"; }
    bool directoryListed() const override { return false; }
};

// SFTP: no change of directory; a path is absolute, or one under the login folder ("~/") as a
// change of directory would take it.
class SftpPaths final : public RemotePaths {
  public:
    std::string login() const override { return "~/"; }
    std::string directory(const std::string& dir) const override {
        return dir.front() == '/' ? urlEscape(dir.substr(1)) + "/" : "~/" + urlEscape(dir) + "/";
    }
    bool directoryListed() const override { return true; }
};

}  // namespace

std::string urlEscape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string urlHost(const std::string& host) {
    if (host.empty()) {
        return "";
    }
    if (host.find(':') != std::string::npos) {
        for (char c : host) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                return "";
            }
        }
        return "[" + host + "]";
    }
    for (unsigned char c : host) {
        if (c <= ' ' || c == 0x7f || std::string_view("/\\?#@[]%").find(c) != std::string::npos) {
            return "";
        }
    }
    return host;
}

std::unique_ptr<RemotePaths> makeRemotePaths(const ServerAddress& address) {
    switch (address.transport) {
        case Transport::Ftp:
        case Transport::FtpExplicitTls:
        case Transport::FtpImplicitTls:
            break;
        case Transport::Sftp:
            return std::make_unique<SftpPaths>();
    }
    return std::make_unique<FtpPaths>();
}

}  // namespace tarnwick
