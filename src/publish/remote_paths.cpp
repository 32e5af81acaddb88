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
    // The names as they stand, in the directory changed to.
    std::vector<std::string> renameCommands(const std::string&, const std::string& from,
                                            const std::string& to) const override {
        return {"RNFR " + from, "RNTO " + to};
    }
    std::string removeCommand(const std::string&, const std::string& name) const override {
        return "DELE " + name;
    }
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
    // libcurl's SFTP commands take paths in double quotes; the server takes a relative one
    // under the login folder.
    std::vector<std::string> renameCommands(const std::string& dir, const std::string& from,
                                            const std::string& to) const override {
        return {"rename " + quoted(dir, from) + " " + quoted(dir, to)};
    }
    std::string removeCommand(const std::string& dir, const std::string& name) const override {
        return "rm " + quoted(dir, name);
    }

  private:
    static std::string quoted(std::string dir, const std::string& name) {
        while (dir.size() > 1 && dir.back() == '/') {
            dir.pop_back();
        }
        const std::string path = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
        std::string out = "\"";
        for (char c : path) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        return out + '"';
    }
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
