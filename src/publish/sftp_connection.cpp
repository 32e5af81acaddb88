/*
 * Uploads files over SFTP by building the protocol's packets itself on a libssh2 channel. open()
 * connects and reports the host key, then login() authenticates and starts SFTP; requests can go
 * out only after both. send() just queues a request in outgoing_ under a new id, flush() writes
 * the queue, and reply() reads until the answer to one id arrives, keeping others in early_. That
 * lets store() have many writes under way at once. A broken connection ends in lost(), which
 * closes everything before it throws, so open() must come next; a refused request leaves the
 * connection open.
 */
#include "publish/sftp_connection.h"

#include <libssh2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "base/file_io.h"
#include "publish/fingerprint.h"
#include "publish/ftp_client.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tarnwick {

namespace {

// SFTP version 3 (draft-ietf-secsh-filexfer-02), as OpenSSH speaks it.
enum : std::uint8_t {
    kInit = 1,
    kVersion = 2,
    kOpen = 3,
    kClose = 4,
    kWrite = 6,
    kRemove = 13,
    kStat = 17,
    kRename = 18,
    kStatus = 101,
    kHandle = 102,
    kAttrs = 105,
    kExtended = 200,
};
// Separate groups of values share this type: the first three are bits of an open request (together
// 0x1a), kPermissionsAttr is a bit of the attribute flags, and the rest are status codes.
enum : std::uint32_t {
    kWriteFlag = 0x02,
    kCreate = 0x08,
    kTruncate = 0x10,
    kPermissionsAttr = 0x04,
    kStatusOk = 0,
    kStatusFailure = 4,
    kStatusNoSpace = 14,  // SSH_FX_NO_SPACE_ON_FILESYSTEM (later versions)
    kStatusQuota = 15,    // SSH_FX_QUOTA_EXCEEDED
};
constexpr const char* kPosixRename = "posix-rename@openssh.com";
constexpr const char* kStatvfs = "statvfs@openssh.com";  // a file system's free space
constexpr std::uint8_t kExtendedReply = 201;
constexpr std::uint32_t kNewFilePermissions = 0644;  // as libcurl makes them
// The bytes of one write request, and how many writes may wait for their replies at once.
constexpr std::size_t kWriteChunk = 32 * 1024;
// At 32 KiB each, 64 writes put at most 2 MiB under way.
constexpr std::size_t kWritesInFlight = 64;

// SFTP numbers go highest byte first: 258 becomes 00 00 01 02.
void putUint32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}
void putUint64(std::string& out, std::uint64_t value) {
    putUint32(out, static_cast<std::uint32_t>(value >> 32));
    putUint32(out, static_cast<std::uint32_t>(value));
}
// The length goes before the bytes, so the text may hold any byte and needs no terminator: "ab"
// becomes 00 00 00 02 61 62.
void putString(std::string& out, const std::string& text) {
    putUint32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads the fields of a reply in order; a reply cut short reads as empty fields.
class Fields {
  public:
    explicit Fields(const std::string& bytes) : bytes_(bytes) {}
    std::uint32_t uint32() {
        // Too few bytes for a number use up the rest, so done() turns true and a loop over the
        // fields ends.
        if (at_ + 4 > bytes_.size()) {
            at_ = bytes_.size();
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes_[at_++]);
        }
        return value;
    }
    std::string string() {
        const std::size_t size = std::min<std::size_t>(uint32(), bytes_.size() - at_);
        std::string text = bytes_.substr(at_, size);
        at_ += size;
        return text;
    }
    bool done() const { return at_ >= bytes_.size(); }

  private:
    // A reference, not a copy: the reply's body must outlive the Fields that reads it.
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// libssh2 numbers key types one way for a session's host key and another way for known_hosts
// entries; this translates the first into the second for the lookup in open().
int knownHostKeyType(int hostKeyType) {
    switch (hostKeyType) {
        case LIBSSH2_HOSTKEY_TYPE_RSA:
            return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
        case LIBSSH2_HOSTKEY_TYPE_DSS:
            return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
            return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
        case LIBSSH2_HOSTKEY_TYPE_ED25519:
            return LIBSSH2_KNOWNHOST_KEY_ED25519;
        default:
            return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    }
}

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void closeSocket(Socket s) {
    ::closesocket(s);
}
int socketError() {
    return WSAGetLastError();
}
bool inProgress(int error) {
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}
void setBlocking(Socket s, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
}
bool waitWritable(Socket s, int timeoutMs) {
    WSAPOLLFD fd{s, POLLOUT, 0};
    return ::WSAPoll(&fd, 1, timeoutMs) == 1;
}
std::string socketErrorText(int error) {
    return "error " + std::to_string(error);
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void closeSocket(Socket s) {
    ::close(s);
}
int socketError() {
    return errno;
}
bool inProgress(int error) {
    return error == EINPROGRESS;
}
void setBlocking(Socket s, bool blocking) {
    // The current flags are read first so that only the blocking bit changes.
    const int flags = ::fcntl(s, F_GETFL, 0);
    ::fcntl(s, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}
bool waitWritable(Socket s, int timeoutMs) {
    pollfd fd{s, POLLOUT, 0};
    // A time-out (0) and a failed poll (-1) both count as not writable. A refused connection also
    // wakes the poll, so the caller still has to ask the socket for its error.
    return ::poll(&fd, 1, timeoutMs) == 1;
}
std::string socketErrorText(int error) {
    return std::strerror(error);
}
#endif

// A TCP connection to host:port within `timeoutMs`; throws with the reason.
Socket connectTcp(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string where = host + " port " + std::to_string(port);
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        throw std::runtime_error("Could not resolve host: " + host);
    }
    std::string failure = "Failed to connect to " + where;
    Socket connected = kNoSocket;
    // The host's addresses are tried in the resolver's order until one connects, each with the
    // full time-out.
    for (addrinfo* a = found; a != nullptr && connected == kNoSocket; a = a->ai_next) {
        const Socket s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == kNoSocket) {
            continue;
        }
        // A blocking connect would wait as long as the system likes; without blocking, the wait is
        // bounded by waitWritable().
        setBlocking(s, false);
        int error = 0;
        if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0) {
            error = socketError();
            if (inProgress(error)) {
                // Stands if the wait runs out. Otherwise SO_ERROR overwrites it with the result of
                // the connect, 0 when it succeeded.
                error = ETIMEDOUT;
                if (waitWritable(s, timeoutMs)) {
                    socklen_t length = sizeof error;
                    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
                }
            }
        }
        if (error == 0) {
            setBlocking(s, true);
            connected = s;
        } else {
            // Each failed address replaces the text, so the error thrown at the end names the last
            // reason.
            failure = "Failed to connect to " + where + ": " + socketErrorText(error);
            closeSocket(s);
        }
    }
    ::freeaddrinfo(found);
    if (connected == kNoSocket) {
        throw std::runtime_error(failure);
    }
    return connected;
}

void initLibssh2() {
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

// keyboard-interactive: the password answers every prompt.
void answerPrompts(const char*, int, const char*, int, int count,
                   const LIBSSH2_USERAUTH_KBDINT_PROMPT*, LIBSSH2_USERAUTH_KBDINT_RESPONSE* answers,
                   void** abstract) {
    const auto* password = static_cast<const std::string*>(*abstract);
    for (int i = 0; i < count; ++i) {
        // libssh2 frees each answer itself. The session is created with its default allocator, so
        // the memory has to come from malloc, not from new.
        answers[i].text = static_cast<char*>(std::malloc(password->size() + 1));
        if (answers[i].text == nullptr) {
            answers[i].length = 0;
            continue;
        }
        std::memcpy(answers[i].text, password->c_str(), password->size() + 1);
        answers[i].length = static_cast<unsigned int>(password->size());
    }
}

}  // namespace

SftpConnection::SftpConnection(std::chrono::milliseconds connectTimeout,
                               std::chrono::milliseconds replyTimeout)
    : connectTimeout_(connectTimeout), replyTimeout_(replyTimeout) {}

SftpConnection::~SftpConnection() {
    close();
}

// Frees from the inside out: the channel needs its session, and the session needs the socket to
// say goodbye. Each member is reset once freed, so a second call, or one after a half-finished
// open(), does nothing more. Queued requests and kept replies are dropped, as they belong to the
// old connection.
void SftpConnection::close() {
    if (channel_ != nullptr) {
        // A server that no longer answers must not hold up the close for the whole reply time-out;
        // one second bounds the wait.
        libssh2_session_set_timeout(session_, 1000);
        libssh2_channel_free(channel_);
        channel_ = nullptr;
    }
    if (session_ != nullptr) {
        libssh2_session_set_timeout(session_, 1000);
        libssh2_session_disconnect(session_, "");
        libssh2_session_free(session_);
        session_ = nullptr;
    }
    if (socket_ != -1) {
        closeSocket(static_cast<Socket>(socket_));
        socket_ = -1;
    }
    outgoing_.clear();
    early_.clear();
}

std::string SftpConnection::sessionError() const {
    char* text = nullptr;
    // The 0 leaves the text in the session's ownership; the return copies it into a string before
    // the session can be freed.
    libssh2_session_last_error(session_, &text, nullptr, 0);
    return text != nullptr && *text != '\0' ? text : "SSH session failed";
}

void SftpConnection::lost(const std::string& what) {
    // The text is put together before close(), which frees the session that holds the reason.
    const std::string text = what + ": " + (session_ != nullptr ? sessionError() : "");
    close();
    throw ConnectionLost(text);
}

// Connects and shakes hands but sends no credentials, so the caller can judge the returned key
// before login(). A key that differs from known_hosts is reported as Mismatch, not thrown.
SftpConnection::HostKey SftpConnection::open(const std::string& host, int port,
                                             const std::filesystem::path& knownHosts) {
    close();
    initLibssh2();
    socket_ = static_cast<std::intptr_t>(
        connectTcp(host, port, static_cast<int>(connectTimeout_.count())));
    // The three nulls choose libssh2's default allocator. The address of password_ becomes the
    // session's user pointer, through which answerPrompts() reads the password that login() stores
    // later.
    session_ = libssh2_session_init_ex(nullptr, nullptr, nullptr, &password_);
    if (session_ == nullptr) {
        close();
        throw std::runtime_error("libssh2: cannot create a session");
    }
    libssh2_session_set_blocking(session_, 1);
    libssh2_session_set_timeout(session_, static_cast<long>(connectTimeout_.count()));
    const std::unique_ptr<LIBSSH2_KNOWNHOSTS, void (*)(LIBSSH2_KNOWNHOSTS*)> known(
        libssh2_knownhost_init(session_), &libssh2_knownhost_free);
    const std::string file = utf8FromPath(knownHosts);
    // The call returns the number of entries read or a negative error. An unreadable file is no
    // failure here: the key is then reported as NotFound.
    const bool knownRead = known && libssh2_knownhost_readfile(known.get(), file.c_str(),
                                                               LIBSSH2_KNOWNHOST_FILE_OPENSSH) >= 0;
    if (knownRead) {
        // Has to precede the handshake, in which the type of host key is agreed.
        preferKnownKeyType(known.get(), host, port);
    }
    if (libssh2_session_handshake(session_, static_cast<libssh2_socket_t>(socket_)) != 0) {
        lost("SSH handshake with " + host + " failed");
    }
    std::size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(session_, &length, &type);
    if (key == nullptr) {
        lost("No host key from " + host);
    }
    HostKey hostKey{fingerprintOf(std::string_view(key, length)), Known::NotFound};
    if (knownRead) {
        libssh2_knownhost* entry = nullptr;
        const int result = libssh2_knownhost_checkp(
            known.get(), host.c_str(), port, key, length,
            LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | knownHostKeyType(type),
            &entry);
        if (result == LIBSSH2_KNOWNHOST_CHECK_MATCH) {
            hostKey.known = Known::Match;
        } else if (result == LIBSSH2_KNOWNHOST_CHECK_MISMATCH) {
            hostKey.known = Known::Mismatch;
        }
    }
    // The handshake ran under the connect time-out; what follows waits for replies under the reply
    // time-out.
    libssh2_session_set_timeout(session_, static_cast<long>(replyTimeout_.count()));
    return hostKey;
}

// As libcurl does: the server is asked for the type of key that known_hosts holds for it (its
// first entry naming the host as written), so that a server with several host keys shows the
// one known.
void SftpConnection::preferKnownKeyType(LIBSSH2_KNOWNHOSTS* known, const std::string& host,
                                        int port) {
    // The form known_hosts uses: "example.org" for port 22, "[example.org]:2222" for port 2222.
    const std::string name = port == 22 ? host : "[" + host + "]:" + std::to_string(port);
    libssh2_knownhost* entry = nullptr;
    libssh2_knownhost* previous = nullptr;
    while (libssh2_knownhost_get(known, &entry, previous) == 0) {
        previous = entry;
        // Entries with a hashed host have no name to compare and are passed over.
        if (entry->name == nullptr || name != entry->name) {
            continue;
        }
        const char* methods = nullptr;
        switch (entry->typemask & LIBSSH2_KNOWNHOST_KEY_MASK) {
            case LIBSSH2_KNOWNHOST_KEY_SSHRSA:
                // One RSA key can sign with any of these three, so all are offered, the strongest
                // first.
                methods = "rsa-sha2-512,rsa-sha2-256,ssh-rsa";
                break;
            case LIBSSH2_KNOWNHOST_KEY_SSHDSS:
                methods = "ssh-dss";
                break;
            case LIBSSH2_KNOWNHOST_KEY_ECDSA_256:
                methods = "ecdsa-sha2-nistp256";
                break;
            case LIBSSH2_KNOWNHOST_KEY_ECDSA_384:
                methods = "ecdsa-sha2-nistp384";
                break;
            case LIBSSH2_KNOWNHOST_KEY_ECDSA_521:
                methods = "ecdsa-sha2-nistp521";
                break;
            case LIBSSH2_KNOWNHOST_KEY_ED25519:
                methods = "ssh-ed25519";
                break;
            default:
                break;
        }
        if (methods != nullptr) {
            libssh2_session_method_pref(session_, LIBSSH2_METHOD_HOSTKEY, methods);
        }
        return;
    }
}

// Tries the key file, the password and then keyboard-interactive, each only when the server offers
// it and nothing before it succeeded. Once logged in, it opens the channel, starts SFTP and learns
// which extensions the server has. Needs a successful open() first.
void SftpConnection::login(const std::string& user, const std::string& password,
                           const std::filesystem::path& keyFile, const std::string& keyPassphrase) {
    password_ = password;
    const auto userLength = static_cast<unsigned int>(user.size());
    const char* listed = libssh2_userauth_list(session_, user.c_str(), userLength);
    // A null list has two meanings: the request failed, or the server let the user in without
    // credentials. Only the first is an error.
    if (listed == nullptr && libssh2_userauth_authenticated(session_) == 0) {
        lost("SSH login failed");
    }
    const std::string methods = listed != nullptr ? listed : "";
    const auto offered = [&](const char* method) {
        return methods.find(method) != std::string::npos;
    };
    bool in = libssh2_userauth_authenticated(session_) != 0;
    if (!in && !keyFile.empty() && offered("publickey")) {
        const std::string key = utf8FromPath(keyFile);
        in = libssh2_userauth_publickey_fromfile_ex(session_, user.c_str(), userLength, nullptr,
                                                    key.c_str(), keyPassphrase.c_str()) == 0;
    }
    if (!in && offered("password")) {
        in = libssh2_userauth_password_ex(session_, user.c_str(), userLength, password.c_str(),
                                          static_cast<unsigned int>(password.size()), nullptr) == 0;
    }
    if (!in && offered("keyboard-interactive")) {
        in = libssh2_userauth_keyboard_interactive_ex(session_, user.c_str(), userLength,
                                                      &answerPrompts) == 0;
    }
    if (!in) {
        // A connection that broke during the last attempt says nothing about the credentials, so
        // it is told apart from a refusal.
        const int error = libssh2_session_last_errno(session_);
        if (error == LIBSSH2_ERROR_SOCKET_DISCONNECT || error == LIBSSH2_ERROR_SOCKET_RECV ||
            error == LIBSSH2_ERROR_SOCKET_SEND || error == LIBSSH2_ERROR_TIMEOUT) {
            lost("SSH login failed");
        }
        close();
        throw LoginRefused("Authentication failure");
    }

    channel_ = libssh2_channel_open_session(session_);
    if (channel_ == nullptr) {
        lost("SSH channel refused");
    }
    if (libssh2_channel_subsystem(channel_, "sftp") != 0) {
        lost("SFTP subsystem refused");
    }
    std::string init;
    // The length counts the type byte and the 4-byte version, 1 + 4 = 5. This packet carries no
    // request id, nor does its answer, so send() and reply() cannot handle them.
    putUint32(init, 5);
    init += static_cast<char>(kInit);
    putUint32(init, 3);
    outgoing_ = init;
    flush();
    // The version and the extensions the server offers.
    char header[5];
    readExactly(header, sizeof header);
    const std::uint32_t length =
        (static_cast<std::uint32_t>(static_cast<unsigned char>(header[0])) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(header[1])) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(header[2])) << 8) |
        static_cast<unsigned char>(header[3]);
    // Checked before memory is set aside for the body. Text printed by a login script fails here:
    // "Welc" read as a length is 1466264675, far above the 256 KiB limit. The lower bound of 5
    // leaves room for the type and the version.
    if (header[4] != static_cast<char>(kVersion) || length < 5 || length > 256 * 1024) {
        lost("Not an SFTP server");
    }
    std::string body(length - 1, '\0');
    readExactly(body.data(), body.size());
    Fields fields(body);
    fields.uint32();  // the version
    while (!fields.done()) {
        const std::string name = fields.string();
        const std::string data = fields.string();
        // An extension is used only in the revision whose layout is coded here: "1" for the
        // rename, "2" for the free space.
        if (name == kPosixRename && data == "1") {
            posixRename_ = true;
        } else if (name == kStatvfs && data == "2") {
            statvfs_ = true;
        }
    }
}

// A channel read may return fewer bytes than asked for, so it is repeated until the buffer is
// full. Zero before that means the server ended the stream, which counts as lost.
void SftpConnection::readExactly(char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = libssh2_channel_read(channel_, data, size);
        if (got <= 0) {
            lost("SFTP connection lost");
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
}

// Queues a request without sending it; it leaves with the next flush(), which reply() does by
// itself. The returned id must be handed to reply() or a method built on it, or its answer stays
// in early_.
std::uint32_t SftpConnection::send(std::uint8_t type, const std::string& body) {
    if (channel_ == nullptr) {
        throw ConnectionLost("SFTP connection closed");
    }
    const std::uint32_t id = nextId_++;
    // The length leaves itself out but counts the type byte and the id: a body of 10 bytes gives
    // 15, and 19 bytes on the wire.
    putUint32(outgoing_, static_cast<std::uint32_t>(body.size() + 5));
    outgoing_ += static_cast<char>(type);
    putUint32(outgoing_, id);
    outgoing_ += body;
    return id;
}

void SftpConnection::flush() {
    std::size_t sent = 0;
    while (sent < outgoing_.size()) {
        const ssize_t wrote =
            libssh2_channel_write(channel_, outgoing_.data() + sent, outgoing_.size() - sent);
        if (wrote < 0) {
            outgoing_.clear();
            lost("SFTP connection lost");
        }
        sent += static_cast<std::size_t>(wrote);
    }
    outgoing_.clear();
}

// Returns the answer to one request. Answers may arrive in another order than the requests, so
// those to other ids are read in full and kept for their own call. Each answer can be fetched
// once, and an id that was never sent would wait until the time-out.
SftpConnection::Reply SftpConnection::reply(std::uint32_t id) {
    if (!outgoing_.empty()) {
        flush();
    }
    for (;;) {
        if (const auto found = early_.find(id); found != early_.end()) {
            Reply r = std::move(found->second);
            early_.erase(found);
            return r;
        }
        char header[9];
        readExactly(header, sizeof header);
        const auto byte = [&](int i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(header[i]));
        };
        const std::uint32_t length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        const std::uint32_t replyId = (byte(5) << 24) | (byte(6) << 16) | (byte(7) << 8) | byte(8);
        // The 5 bytes are the type and the id, already read with the header; a smaller length
        // would wrap around in the subtraction below. The upper limit bounds the memory that one
        // reply can claim.
        if (length < 5 || length > 1024 * 1024) {
            lost("SFTP reply out of order");
        }
        Reply r{static_cast<std::uint8_t>(header[4]), std::string(length - 5, '\0')};
        readExactly(r.body.data(), r.body.size());
        if (replyId == id) {
            return r;
        }
        early_[replyId] = std::move(r);
    }
}

// Waits for the status of a request and turns anything but success into an exception:
// ServerDiskFull where the code or the server's words show it, else a runtime_error. The code is
// kept in lastStatus_, since the exception carries only text.
void SftpConnection::expectOk(std::uint32_t id, const std::string& what) {
    const Reply r = reply(id);
    if (r.type != kStatus) {
        throw std::runtime_error(what + ": unexpected SFTP reply");
    }
    Fields fields(r.body);
    const std::uint32_t code = fields.uint32();
    if (code == kStatusOk) {
        return;
    }
    lastStatus_ = code;
    std::string message = fields.string();
    if (message.empty()) {
        message = "SFTP status " + std::to_string(code);
    }
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string text = what + ": " + message;
    // Codes 14 and 15 are clear by themselves. The general failure 4 counts only if its text
    // helps, as in "No space left on device".
    if (code == kStatusNoSpace || code == kStatusQuota ||
        (code == kStatusFailure &&
         (lower.find("space") != std::string::npos || lower.find("quota") != std::string::npos))) {
        throw ServerDiskFull(text);
    }
    throw std::runtime_error(text);
}

std::string SftpConnection::handleOf(std::uint32_t id, const std::string& what) {
    const Reply r = reply(id);
    if (r.type == kHandle) {
        Fields fields(r.body);
        return fields.string();
    }
    // The answer is already taken, so it is put back for expectOk() to find; without this,
    // expectOk() would wait for a second one that never comes.
    early_[id] = r;
    expectOk(id, what);
    throw std::runtime_error(what + ": unexpected SFTP reply");
}

void SftpConnection::checkDirectory(const std::string& path) {
    std::string body;
    putString(body, path);
    const std::uint32_t id = send(kStat, body);
    const Reply r = reply(id);
    if (r.type == kAttrs) {
        Fields fields(r.body);
        const std::uint32_t flags = fields.uint32();
        // The permissions are optional. If the server leaves them out, the path's existence has to
        // do and no type is checked.
        if ((flags & kPermissionsAttr) != 0) {
            // Optional fields stand in a fixed order before the permissions, so those present must
            // be read past: two numbers for the 64-bit size, two for owner and group.
            if ((flags & 0x1) != 0) {  // the size comes first
                fields.uint32();
                fields.uint32();
            }
            if ((flags & 0x2) != 0) {  // the owner and group
                fields.uint32();
                fields.uint32();
            }
            const std::uint32_t mode = fields.uint32();
            // The mask keeps the file type: 040755 gives 040000, a directory, while a regular
            // file's 0100644 gives 0100000 and is refused.
            if ((mode & 0170000) != 0040000) {
                throw std::runtime_error(path + ": not a directory");
            }
        }
        return;
    }
    early_[id] = r;
    expectOk(id, path);
}

// Queues the rename and returns its id. The extension, when offered, replaces an existing target;
// the plain request is the fallback, for which rename() has a second step.
std::uint32_t SftpConnection::renameRequest(const std::string& from, const std::string& to) {
    std::string body;
    if (posixRename_) {
        putString(body, kPosixRename);
        putString(body, from);
        putString(body, to);
        return send(kExtended, body);
    }
    putString(body, from);
    putString(body, to);
    return send(kRename, body);
}

// Creates or empties the remote file, sends `size` bytes from the file's current position and
// closes it, then renames it if renameTo is given. A failed write does not throw at once: the
// first reason is remembered, the remaining replies are collected and the handle is closed, so the
// connection stays usable for the next request.
void SftpConnection::store(std::FILE* file, std::uint64_t size, const std::string& path,
                           const std::function<void()>& accepted, const std::string& renameTo) {
    std::string body;
    putString(body, path);
    putUint32(body, kWriteFlag | kCreate | kTruncate);
    putUint32(body, kPermissionsAttr);
    putUint32(body, kNewFilePermissions);
    const std::string handle = handleOf(send(kOpen, body), path);
    // Reached only once the server has opened the file for writing; a refused open has thrown
    // before.
    if (accepted) {
        accepted();
    }

    // The writes, a window of them waiting for replies at once; the close goes with the last
    // ones.
    std::vector<std::uint32_t> waiting;
    std::string firstFailure;
    std::uint32_t failureStatus = kStatusOk;
    bool diskFull = false;
    // Collects the oldest replies until `keep` requests are left waiting. Only the first failure
    // is kept, as later ones tend to follow from it.
    const auto settle = [&](std::size_t keep) {
        while (waiting.size() > keep) {
            const std::uint32_t id = waiting.front();
            waiting.erase(waiting.begin());
            try {
                expectOk(id, path);
            } catch (const ServerDiskFull& e) {
                if (firstFailure.empty()) {
                    firstFailure = e.what();
                    diskFull = true;
                }
            } catch (const ConnectionLost&) {
                // With the connection gone no further reply can come, so this one failure ends the
                // transfer at once.
                throw;
            } catch (const std::runtime_error& e) {
                if (firstFailure.empty()) {
                    firstFailure = e.what();
                    failureStatus = lastStatus_;
                }
            }
        }
    };
    std::vector<char> chunk(kWriteChunk);
    std::uint64_t offset = 0;
    int readErrno = 0;
    while (offset < size && firstFailure.empty()) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kWriteChunk, size - offset));
        const std::size_t got = std::fread(chunk.data(), 1, want, file);
        if (got == 0) {
            // An errno of 0 becomes EIO, so that a failed read can never pass for none.
            readErrno = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
            break;
        }
        std::string write;
        putString(write, handle);
        putUint64(write, offset);
        putString(write, std::string(chunk.data(), got));
        waiting.push_back(send(kWrite, write));
        offset += got;
        // At 64 waiting writes the queue goes out and the oldest 32 are settled; the other 32 stay
        // under way, so the server has work while the next chunks are read. With fewer chunks, all
        // writes and the close leave together in one flush.
        if (waiting.size() >= kWritesInFlight) {
            flush();
            settle(kWritesInFlight / 2);
        }
    }
    std::string closing;
    putString(closing, handle);
    // Sent after a failure too, since the server would otherwise keep the handle open. Its reply
    // is checked like a write's, as some errors show only at the close.
    waiting.push_back(send(kClose, closing));
    settle(0);
    // Thrown only now, when no reply is outstanding that a later request would have to read past.
    if (readErrno != 0) {
        throw LocalReadFailed(readErrno);
    }
    if (!firstFailure.empty()) {
        // OpenSSH tells a full disk only as a failure: its free space tells the rest.
        if (diskFull || (failureStatus == kStatusFailure && freeSpaceBelow(path, size))) {
            throw ServerDiskFull(firstFailure);
        }
        throw std::runtime_error(firstFailure);
    }
    // Only once every byte is known to be stored: a rename sent with the writes would put a
    // file cut short in the place of a whole one.
    if (!renameTo.empty()) {
        rename(path, renameTo);
    }
}

// Tells whether the file system that holds `path` has less room than `bytes`. Without the
// extension, or with any other kind of reply, the answer is false and the failure keeps its
// general form.
bool SftpConnection::freeSpaceBelow(const std::string& path, std::uint64_t bytes) {
    if (!statvfs_) {
        return false;
    }
    const auto slash = path.rfind('/');
    // The file itself may not exist, so its directory is asked about: "/in/a.csv" gives "/in/",
    // and a bare "a.csv" gives the login directory.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string body;
    putString(body, kStatvfs);
    putString(body, dir);
    const Reply r = reply(send(kExtended, body));
    if (r.type != kExtendedReply) {
        return false;
    }
    Fields fields(r.body);
    const auto uint64 = [&] {
        // Read in a statement of its own because the order in which the two sides of | are
        // evaluated is not fixed.
        const std::uint64_t high = fields.uint32();
        return (high << 32) | fields.uint32();
    };
    uint64();                                     // the block size
    const std::uint64_t fragmentSize = uint64();  // the unit of the counts
    uint64();                                     // the blocks
    uint64();                                     // the free blocks
    const std::uint64_t available = uint64();     // the free blocks for us
    // With 10 blocks of 4096 bytes, 40960 are free, so a file of 50000 does not fit. The minimum
    // of 1 lets a completely full disk count for an empty file too.
    return available * fragmentSize < std::max<std::uint64_t>(bytes, 1);
}

void SftpConnection::rename(const std::string& from, const std::string& to) {
    try {
        expectOk(renameRequest(from, to), to);
        return;
    } catch (const ConnectionLost&) {
        throw;
    } catch (const std::runtime_error& e) {
        // The extension replaces an existing target by itself, so its refusal is final. A plain
        // rename may have failed only because the target exists, and goes on below.
        if (posixRename_) {
            throw RenameRefused(e.what());
        }
    }
    // A plain rename does not replace: the old file goes first, in the same round trip.
    std::string body;
    putString(body, to);
    const std::uint32_t removeId = send(kRemove, body);
    std::string renameBody;
    putString(renameBody, from);
    putString(renameBody, to);
    const std::uint32_t renameId = send(kRename, renameBody);
    try {
        // The reply is fetched but its status ignored: a target that was not there is no obstacle,
        // and the rename's own result decides.
        reply(removeId);
        expectOk(renameId, to);
    } catch (const ConnectionLost&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw RenameRefused(e.what());
    }
}

// Reports a refusal as RenameRefused, like rename(); a lost connection passes through unchanged.
void SftpConnection::remove(const std::string& path) {
    std::string body;
    putString(body, path);
    try {
        expectOk(send(kRemove, body), path);
    } catch (const ConnectionLost&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw RenameRefused(e.what());
    }
}

// Keeps an idle connection in use and finds out whether it still works, under a time-out of its
// own. On failure it closes and returns false instead of throwing.
bool SftpConnection::ping(std::chrono::milliseconds replyTimeout) {
    if (channel_ == nullptr) {
        return false;
    }
    libssh2_session_set_timeout(session_, static_cast<long>(replyTimeout.count()));
    try {
        std::string body;
        putString(body, ".");
        // The status does not matter: even a refusal proves that the server answers.
        reply(send(kStat, body));
    } catch (const std::exception&) {
        close();
        return false;
    }
    // Later requests get the usual time-out back; after a failure there is no session left to set
    // it on.
    libssh2_session_set_timeout(session_, static_cast<long>(replyTimeout_.count()));
    return true;
}

}  // namespace tarnwick
