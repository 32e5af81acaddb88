#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

struct _LIBSSH2_SESSION;
struct _LIBSSH2_CHANNEL;
struct _LIBSSH2_KNOWNHOSTS;

namespace tarnwick {

// A local file that could not be read to its end while it was stored.
class LocalReadFailed : public std::runtime_error {
  public:
    explicit LocalReadFailed(int errnum) : std::runtime_error("read error"), errnum_(errnum) {}
    int errnum() const { return errnum_; }

  private:
    int errnum_;
};

// One SSH connection to an SFTP server on libssh2, kept open for many requests: the requests
// that need no reply of another are sent together and their replies read after, so that a file
// stored under a temporary name and renamed into place costs three round trips (the open, the
// writes and the close, the rename), whatever its size. Paths are the
// server's: absolute, or relative to the folder the login starts in. Every reply is expected
// within the reply time-out. A request that the server refused throws std::runtime_error with
// its text (ServerDiskFull for want of space); a broken connection throws ConnectionLost and
// leaves the connection closed.
class SftpConnection {
  public:
    // How known_hosts knows the server's host key.
    enum class Known { Match, Mismatch, NotFound };
    struct HostKey {
        std::string fingerprint;  // fingerprint.h's
        Known known = Known::NotFound;
    };

    SftpConnection(std::chrono::milliseconds connectTimeout,
                   std::chrono::milliseconds replyTimeout);
    ~SftpConnection();
    SftpConnection(const SftpConnection&) = delete;
    SftpConnection& operator=(const SftpConnection&) = delete;

    // Opens the TCP connection and the SSH session up to the server's host key, which it
    // looks up in `knownHosts` (a missing file knows no key).
    HostKey open(const std::string& host, int port, const std::filesystem::path& knownHosts);
    // The login (the private key when one is given, then the password, then
    // keyboard-interactive answered with the password) and the SFTP subsystem. LoginRefused
    // when the server took none of them.
    void login(const std::string& user, const std::string& password,
               const std::filesystem::path& keyFile, const std::string& keyPassphrase);
    bool isOpen() const { return channel_ != nullptr; }

    // Throws with the server's text when `path` is no directory it lets us see.
    void checkDirectory(const std::string& path);
    // Stores the bytes of `file` (`size` of them) as `path`, replacing it; `accepted` is called
    // once the server has opened the file, before the bytes go. With a `renameTo`, the file is
    // then renamed over that one once all its bytes are stored (RenameRefused when the server
    // refused the rename). LocalReadFailed when `file` could not be read.
    void store(std::FILE* file, std::uint64_t size, const std::string& path,
               const std::function<void()>& accepted, const std::string& renameTo = "");
    // Renames `from` over `to`: in one step where the server replaces files in a rename
    // (posix-rename@openssh.com), else removing `to` first. RenameRefused when refused.
    void rename(const std::string& from, const std::string& to);
    void remove(const std::string& path);
    // A request that costs the server nothing; false (and the connection closed) when no reply
    // came within `replyTimeout`.
    bool ping(std::chrono::milliseconds replyTimeout);
    // Ends the session; nothing is thrown.
    void close();

  private:
    struct Reply {
        std::uint8_t type = 0;
        std::string body;  // after the request id
    };

    std::uint32_t send(std::uint8_t type, const std::string& body);
    void flush();
    Reply reply(std::uint32_t id);
    // The reply of `id`, which must be a status of success; throws its text otherwise.
    void expectOk(std::uint32_t id, const std::string& what);
    std::string handleOf(std::uint32_t id, const std::string& what);
    void preferKnownKeyType(_LIBSSH2_KNOWNHOSTS* known, const std::string& host, int port);
    std::uint32_t renameRequest(const std::string& from, const std::string& to);
    // Whether the file system of `path` has less than `bytes` free for us; false when the
    // server cannot tell.
    bool freeSpaceBelow(const std::string& path, std::uint64_t bytes);
    void readExactly(char* data, std::size_t size);
    [[noreturn]] void lost(const std::string& what);
    std::string sessionError() const;

    std::chrono::milliseconds connectTimeout_;
    std::chrono::milliseconds replyTimeout_;
    std::intptr_t socket_ = -1;
    _LIBSSH2_SESSION* session_ = nullptr;
    _LIBSSH2_CHANNEL* channel_ = nullptr;
    std::string password_;  // for keyboard-interactive
    bool posixRename_ = false;
    bool statvfs_ = false;
    std::uint32_t lastStatus_ = 0;  // of the last status that refused a request
    std::uint32_t nextId_ = 1;
    std::string outgoing_;
    std::map<std::uint32_t, Reply> early_;  // replies read while waiting for another
};

}  // namespace tarnwick
