// The FTP client of the upload, on libcurl (curl_session.h). One session holds the control
// connection open between the operations; every store names the remote directory in its URL
// (one CWD with the whole text), so that a connection libcurl has to open anew can only ever
// store into the directory the upload changed to.
//
// The same client speaks FTP over TLS and SFTP when the host value names them: the transport's
// path rules (remote_paths.h) and its server identity (server_identity.h) are chosen once, from
// the address. The identity is settled before the login; one that no trust covers ends the
// connection and may be asked about (SecureEvents::askTrust); trusted, it is remembered and the
// connection made anew.
//
// A connection kept open between uploads (setKeepConnection) to an SFTP server is one SSH
// session of its own (sftp_connection.h), whose requests go without waiting where they may:
// libcurl's SFTP waits for every reply and cannot replace a file in one rename. Its host key is
// judged as SshIdentity judges it for libcurl.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "base/file_io.h"
#include "config/trusted_servers.h"
#include "publish/curl_session.h"
#include "publish/ftp_client.h"
#include "publish/remote_paths.h"
#include "publish/server_address.h"
#include "publish/server_identity.h"
#include "publish/sftp_connection.h"
#include "publish/user_files.h"

namespace tarnwick {

namespace {

constexpr long kTransferStallSeconds = 60;    // a data connection that moves no byte
constexpr long kAcceptTimeoutMs = 60 * 1000;  // the server connecting back in active mode
constexpr std::chrono::seconds kConnectTimeout{30};
constexpr std::chrono::seconds kReplyTimeout{60};
// How long libcurl may keep a connection idle between requests when it is kept for a watch
// (libcurl's own limit is two minutes; the keep-alive keeps the server's side open).
constexpr long kKeptConnectionAgeSeconds = 24 * 60 * 60;

// Whether libcurl's failure is the connection's rather than a reply's.
bool isConnectionFailure(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PARTIAL_FILE:
            return true;
        default:
            return false;
    }
}

class CurlFtpClient final : public FtpClient {
  public:
    CurlFtpClient() = default;
    ~CurlFtpClient() override { release(); }
    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    void setEvents(Events events) override { events_ = std::move(events); }
    void setHost(const std::string& host) override { host_ = host; }
    void setPort(int port) override { port_ = port; }
    void setUsername(const std::string& user) override { user_ = user; }
    void setPassword(const std::string& password) override { password_ = password; }
    void setPassive(bool passive) override { passive_ = passive; }
    void setSecurity(ClientSecurity security) override { security_ = std::move(security); }
    void setSecureEvents(SecureEvents events) override { secureEvents_ = std::move(events); }

    void connect() override;
    bool connected() const override { return connected_ && (!sftp_ || sftp_->isOpen()); }
    void changeDir(const std::string& dir) override;
    void put(const std::string& localPath, const std::string& remoteName) override;
    void putReplacing(const std::string& localPath, const std::string& tempName,
                      const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& name) override;
    void disconnect() override;
    void setKeepConnection(bool keep) override { keep_ = keep; }
    bool keepAlive(std::chrono::milliseconds replyTimeout) override;

    // The server's fingerprint, from a connection that ends before the login.
    std::string probeIdentity();

  private:
    // The address of the host value, and its transport's path rules and identity.
    void resolveAddress();
    // One attempt: connected, or the identity to ask about; throws for every other failure.
    std::optional<TrustQuestion> connectOnce();
    // The fingerprint given for this run, else the remembered one, else "".
    std::string trustedFingerprint() const;
    std::optional<TrustQuestion> judgeIdentity(const std::string& seen,
                                               const std::string& failure) const;

    // connectOnce over a kept SFTP connection.
    std::optional<TrustQuestion> connectSftpOnce();
    // A file of the remote directory, or the directory itself, as a path of the SFTP server.
    std::string sftpPath(const std::string& dir, const std::string& name = "") const;
    // Stores a local file under `remoteName`, renamed to `renameTo` after when one is given.
    void store(const std::string& localPath, const std::string& remoteName,
               const std::string& renameTo);
    // Throws the failure of libcurl's `code`: ServerDiskFull, ConnectionLost or the reply's.
    [[noreturn]] void fail(CURLcode code) const;

    // A new session with the options of the login and the transfers.
    void openSession();
    // Ends the session; libcurl sends QUIT on a control connection that is still open.
    void release();
    // Runs one request on the session; rethrows what a callback of the client threw.
    CURLcode perform(const std::string& path);
    // Sends `commands` in the directory changed to; false when the server refused one of them.
    bool runCommands(const std::vector<std::string>& commands);
    void raise(const std::function<void()>& event);

    static size_t onBody(char*, size_t size, size_t count, void*) { return size * count; }
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);

    Events events_;
    SecureEvents secureEvents_;
    std::string host_;
    int port_ = kFtpPort;
    std::string user_;
    std::string password_;
    bool passive_ = true;
    ClientSecurity security_;

    ServerAddress address_;  // the host value resolved by connect
    std::unique_ptr<RemotePaths> paths_;
    std::unique_ptr<ServerIdentity> identity_;
    std::unique_ptr<CurlSession> session_;  // after identity_: may call it until it ends
    std::unique_ptr<SftpConnection> sftp_;  // the kept SFTP connection, in the place of session_
    bool keep_ = false;
    bool connected_ = false;
    std::string dir_;       // the remote directory, once changed to
    std::string dirInUrl_;  // and its path in a URL

    // The store in progress.
    std::FILE* file_ = nullptr;
    bool transferStarted_ = false;
    int readErrno_ = 0;
    std::exception_ptr callbackError_;
};

void CurlFtpClient::openSession() {
    release();
    session_ = std::make_unique<CurlSession>(address_);
    CurlSession& s = *session_;
    s.set(CURLOPT_USERNAME, user_.c_str());
    s.set(CURLOPT_PASSWORD, password_.c_str());
    s.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    s.set(CURLOPT_LOW_SPEED_TIME, kTransferStallSeconds);
    s.set(CURLOPT_ACCEPTTIMEOUT_MS, kAcceptTimeoutMs);
    s.set(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    s.set(CURLOPT_TRANSFERTEXT, 0L);  // image type
    s.set(CURLOPT_APPEND, 0L);
    // Passive: EPSV, then PASV if the server lacks it. Active: EPRT or PORT on a free port of
    // the control connection's own address.
    s.set(CURLOPT_FTPPORT, passive_ ? nullptr : "-");
    s.set(CURLOPT_FTP_USE_EPSV, 1L);
    s.set(CURLOPT_READFUNCTION, &CurlFtpClient::onRead);
    s.set(CURLOPT_READDATA, this);
    // The only body that comes is the listing of a directory that a request looks at.
    s.set(CURLOPT_WRITEFUNCTION, &CurlFtpClient::onBody);
    if (keep_) {
        s.set(CURLOPT_MAXAGE_CONN, kKeptConnectionAgeSeconds);
    }
}

void CurlFtpClient::release() {
    session_.reset();
    sftp_.reset();
    connected_ = false;
    dir_.clear();
    dirInUrl_.clear();
}

CURLcode CurlFtpClient::perform(const std::string& path) {
    callbackError_ = nullptr;
    const CURLcode code = session_->perform(path);
    if (callbackError_) {
        std::rethrow_exception(callbackError_);
    }
    return code;
}

// What an SFTP server (which gives no FTP reply) answers for a refused request.
bool refusedWithoutReply(CURLcode code) {
    return code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_REMOTE_DISK_FULL ||
           code == CURLE_UPLOAD_FAILED || code == CURLE_REMOTE_FILE_NOT_FOUND;
}

void CurlFtpClient::raise(const std::function<void()>& event) {
    if (event) {
        event();
    }
}

std::string CurlFtpClient::trustedFingerprint() const {
    if (!security_.fingerprint.empty()) {
        return security_.fingerprint;
    }
    if (security_.trustedServersFile.empty()) {
        return "";
    }
    return tarnwick::trustedFingerprint(security_.trustedServersFile, address_.name()).value_or("");
}

void CurlFtpClient::connect() {
    for (const std::string* text : {&host_, &user_, &password_}) {
        if (text->find_first_of("\r\n") != std::string::npos) {
            throw std::runtime_error("A line break cannot be sent in an FTP login");
        }
    }
    resolveAddress();
    std::optional<TrustQuestion> question = connectOnce();
    if (!question) {
        return;
    }
    const ConnectionRefused refused({RefusalReason::UntrustedIdentity, question->server,
                                     question->fingerprint, question->previous});
    if (!secureEvents_.askTrust || security_.trustedServersFile.empty() ||
        !secureEvents_.askTrust(*question)) {
        throw refused;
    }
    trustFingerprint(security_.trustedServersFile, question->server, question->fingerprint);
    if (connectOnce()) {
        throw refused;  // the server changed its identity once more
    }
}

void CurlFtpClient::resolveAddress() {
    address_ = parseServerAddress(host_, port_);
    if (!address_.schemeGiven) {
        address_.host = urlHost(host_);
        if (address_.host.empty()) {
            throw std::runtime_error("Not a host name: " + host_);
        }
    }
    release();  // the session may call on the identity it was made for
    paths_ = makeRemotePaths(address_);
    identity_ = makeServerIdentity(address_, paths_->login(), security_);
}

std::string CurlFtpClient::probeIdentity() {
    resolveAddress();
    const std::optional<std::string> seen = identity_->probe();
    if (!seen) {
        throw std::runtime_error(host_ + " names plain FTP, which has no identity to trust");
    }
    return *seen;
}

std::optional<TrustQuestion> CurlFtpClient::connectOnce() {
    if (keep_ && address_.transport == Transport::Sftp) {
        return connectSftpOnce();
    }
    openSession();
    identity_->prepare(*session_, trustedFingerprint());
    session_->set(CURLOPT_NOBODY, 1L);
    session_->set(CURLOPT_UPLOAD, 0L);
    const CURLcode code = perform(paths_->login());
    if (code == CURLE_OK) {
        connected_ = true;
        if (const auto protocol = identity_->encryption(*session_)) {
            raise([&] {
                if (secureEvents_.encrypted) {
                    secureEvents_.encrypted(*protocol);
                }
            });
        }
        return std::nullopt;
    }
    const std::string text = session_->failureText(code);
    // The server greeted us, even if not as FTP, or showed its host key.
    const bool wasOpen = session_->replies().serverSpoke() || identity_->shown();
    release();
    if (wasOpen) {
        raise(events_.disconnected);
    }
    if (const auto seen = identity_->untrusted(code)) {
        return judgeIdentity(*seen, text);
    }
    if (code == CURLE_LOGIN_DENIED) {
        throw LoginRefused(text);
    }
    throw std::runtime_error(text);
}

std::optional<TrustQuestion> CurlFtpClient::connectSftpOnce() {
    release();
    curlLibrary();  // libcurl's start-up readies the system's sockets
    sftp_ = std::make_unique<SftpConnection>(kConnectTimeout, kReplyTimeout);
    const std::filesystem::path knownHosts =
        security_.knownHostsFile.empty() ? userSshDir() / "known_hosts" : security_.knownHostsFile;
    const SftpConnection::HostKey key = sftp_->open(address_.host, address_.port, knownHosts);
    const auto refuse = [&] {
        release();
        raise(events_.disconnected);
    };
    if (key.known == SftpConnection::Known::Mismatch) {
        refuse();
        throw ConnectionRefused(
            {RefusalReason::KnownHostsMismatch, address_.name(), key.fingerprint, ""});
    }
    if (key.known != SftpConnection::Known::Match && key.fingerprint != trustedFingerprint()) {
        refuse();
        return judgeIdentity(key.fingerprint, "SSH host key not trusted");
    }
    try {
        sftp_->login(user_, password_, security_.keyFile, security_.keyPassphrase);
    } catch (...) {
        refuse();
        throw;
    }
    connected_ = true;
    raise([&] {
        if (secureEvents_.encrypted) {
            secureEvents_.encrypted("SSH");
        }
    });
    return std::nullopt;
}

std::string CurlFtpClient::sftpPath(const std::string& dir, const std::string& name) const {
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (name.empty()) {
        return path;
    }
    return path.empty() || path.back() == '/' ? path + name : path + "/" + name;
}

void CurlFtpClient::fail(CURLcode code) const {
    const std::string text = session_->failureText(code);
    const FtpReply* refusal = session_->replies().refusal();
    if (code == CURLE_REMOTE_DISK_FULL ||
        (refusal != nullptr && (refusal->code == 452 || refusal->code == 552))) {
        throw ServerDiskFull(text);
    }
    if (refusal == nullptr && isConnectionFailure(code)) {
        throw ConnectionLost(text);
    }
    throw std::runtime_error(text);
}

bool CurlFtpClient::keepAlive(std::chrono::milliseconds replyTimeout) {
    if (!connected()) {
        return false;
    }
    if (sftp_) {
        if (!sftp_->ping(replyTimeout)) {
            release();
        }
        return connected();
    }
    if (address_.transport == Transport::Sftp) {
        return true;  // libcurl's SFTP has no request that asks the server nothing
    }
    session_->set(CURLOPT_TIMEOUT_MS, static_cast<long>(replyTimeout.count()));
    CURLcode code = CURLE_OK;
    try {
        code = session_->performCommands(dirInUrl_, {"NOOP"});
    } catch (const std::exception&) {
        code = CURLE_OUT_OF_MEMORY;
    }
    session_->set(CURLOPT_TIMEOUT_MS, 0L);
    if (code != CURLE_OK) {
        release();
    }
    return connected();
}

// A server's identity that the system's trust did not cover and no trusted fingerprint matched.
std::optional<TrustQuestion> CurlFtpClient::judgeIdentity(const std::string& seen,
                                                          const std::string& failure) const {
    const std::string server = address_.name();
    if (!security_.fingerprint.empty()) {
        if (seen == security_.fingerprint) {
            throw std::runtime_error(failure);
        }
        throw ConnectionRefused(
            {RefusalReason::NotGivenFingerprint, server, seen, security_.fingerprint});
    }
    const std::string remembered = trustedFingerprint();
    if (seen == remembered) {
        throw std::runtime_error(failure);
    }
    return TrustQuestion{server, seen, remembered};
}

void CurlFtpClient::changeDir(const std::string& dir) {
    if (!connected()) {
        throw std::runtime_error("Not connected");
    }
    if (sftp_) {
        sftp_->checkDirectory(sftpPath(dir));
        dir_ = dir;
        return;
    }
    const std::string dirInUrl = paths_->directory(dir);
    session_->set(CURLOPT_NOBODY, paths_->directoryListed() ? 0L : 1L);
    session_->set(CURLOPT_UPLOAD, 0L);
    const CURLcode code = perform(dirInUrl);
    // libcurl sends no CWD when the connection is in that directory already.
    const FtpReply* reply = session_->replies().lastReplyTo("CWD " + dir);
    if (reply != nullptr && reply->code != 200 && reply->code != 250) {
        throw std::runtime_error(reply->text);
    }
    if (code != CURLE_OK) {
        fail(code);
    }
    dir_ = dir;
    dirInUrl_ = dirInUrl;
}

void CurlFtpClient::put(const std::string& localPath, const std::string& remoteName) {
    store(localPath, remoteName, "");
}

void CurlFtpClient::putReplacing(const std::string& localPath, const std::string& tempName,
                                 const std::string& name) {
    if (sftp_) {
        store(localPath, tempName, name);
    } else {
        FtpClient::putReplacing(localPath, tempName, name);
    }
}

void CurlFtpClient::store(const std::string& localPath, const std::string& remoteName,
                          const std::string& renameTo) {
    if (!connected()) {
        throw std::runtime_error("Not connected");
    }
    std::error_code ignored;
    const std::string fullPath =
        utf8FromPath(std::filesystem::absolute(pathFromLocal8Bit(localPath), ignored));
    const FileHandle file(std::fopen(localPath.c_str(), "rb"));
    if (!file) {
        throwFileError(fullPath, errno);
    }
    struct stat info {};
    if (::fstat(fileno(file.get()), &info) != 0) {
        throwFileError(fullPath, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throwFileError(fullPath, EISDIR);
    }
    if (sftp_) {
        bool started = false;
        try {
            sftp_->store(
                file.get(), static_cast<std::uint64_t>(info.st_size), sftpPath(dir_, remoteName),
                [&] {
                    started = true;
                    raise(events_.workBegin);
                },
                renameTo.empty() ? "" : sftpPath(dir_, renameTo));
        } catch (const LocalReadFailed& e) {
            raise(events_.workEnd);
            throwFileError(fullPath, e.errnum());
        } catch (...) {
            if (started) {
                raise(events_.workEnd);
            }
            throw;
        }
        raise(events_.workEnd);
        return;
    }

    file_ = file.get();
    transferStarted_ = false;
    readErrno_ = 0;
    session_->set(CURLOPT_NOBODY, 0L);
    session_->set(CURLOPT_UPLOAD, 1L);
    session_->set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    const CURLcode code = perform(paths_->file(dirInUrl_, remoteName));
    file_ = nullptr;
    if (transferStarted_) {
        raise(events_.workEnd);
    }
    if (readErrno_ != 0) {
        throwFileError(fullPath, readErrno_);
    }
    if (code == CURLE_OK) {
        return;
    }
    const FtpReply* refusal = session_->replies().refusal();
    if (code == CURLE_REMOTE_DISK_FULL ||
        (refusal != nullptr && (refusal->code == 452 || refusal->code == 552))) {
        fail(code);  // for want of space
    }
    if (refusal != nullptr) {
        throw StoreFailed(refusal->code, refusal->text);
    }
    // No reply: the server refused the file in its own terms (SFTP), or broke off the data
    // that had begun to flow; else the connection failed.
    const bool refused = refusedWithoutReply(code);
    const bool brokenOff =
        transferStarted_ && (code == CURLE_SEND_ERROR || code == CURLE_PARTIAL_FILE);
    if (refused || brokenOff) {
        throw StoreFailed(0, session_->failureText(code));
    }
    fail(code);
}

bool CurlFtpClient::runCommands(const std::vector<std::string>& commands) {
    if (!connected()) {
        throw std::runtime_error("Not connected");
    }
    for (const std::string& command : commands) {
        if (command.find_first_of("\r\n") != std::string::npos) {
            throw std::runtime_error("A line break cannot be sent in a command");
        }
    }
    const CURLcode code = session_->performCommands(dirInUrl_, commands);
    if (code == CURLE_QUOTE_ERROR) {
        return false;
    }
    if (code != CURLE_OK) {
        fail(code);
    }
    return true;
}

// A server whose rename cannot replace a file (SFTP's own rename, and some FTP servers) gets the
// old file removed first; one that cannot rename at all keeps it.
void CurlFtpClient::rename(const std::string& from, const std::string& to) {
    if (sftp_) {
        sftp_->rename(sftpPath(dir_, from), sftpPath(dir_, to));
        return;
    }
    const std::vector<std::string> commands = paths_->renameCommands(dir_, from, to);
    if (runCommands(commands)) {
        return;
    }
    const FtpReply* renameFrom = session_->replies().lastReplyTo(commands.front());
    if (commands.size() > 1 && (renameFrom == nullptr || renameFrom->code != 350)) {
        throw RenameRefused(session_->failureText(CURLE_QUOTE_ERROR));
    }
    std::vector<std::string> replacing{"*" + paths_->removeCommand(dir_, to)};
    replacing.insert(replacing.end(), commands.begin(), commands.end());
    if (!runCommands(replacing)) {
        throw RenameRefused(session_->failureText(CURLE_QUOTE_ERROR));
    }
}

void CurlFtpClient::remove(const std::string& name) {
    if (sftp_) {
        sftp_->remove(sftpPath(dir_, name));
        return;
    }
    if (!runCommands({paths_->removeCommand(dir_, name)})) {
        throw RenameRefused(session_->failureText(CURLE_QUOTE_ERROR));
    }
}

void CurlFtpClient::disconnect() {
    const bool wasConnected = connected();
    release();
    if (wasConnected) {
        raise(events_.disconnected);
    }
}

// libcurl asks for the file's bytes only once the server has accepted the store.
size_t CurlFtpClient::onRead(char* buffer, size_t size, size_t count, void* self) {
    auto* client = static_cast<CurlFtpClient*>(self);
    try {
        if (!client->transferStarted_) {
            client->transferStarted_ = true;
            client->raise(client->events_.workBegin);
        }
    } catch (...) {
        client->callbackError_ = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
    const size_t read = std::fread(buffer, 1, size * count, client->file_);
    if (read == 0 && std::ferror(client->file_)) {
        client->readErrno_ = errno != 0 ? errno : EIO;
        return CURL_READFUNC_ABORT;
    }
    return read;
}

}  // namespace

std::unique_ptr<FtpClient> makeFtpClient() {
    return std::make_unique<CurlFtpClient>();
}

std::string serverFingerprint(const std::string& host, int port) {
    CurlFtpClient client;
    client.setHost(host);
    client.setPort(port);
    return client.probeIdentity();
}

}  // namespace tarnwick
