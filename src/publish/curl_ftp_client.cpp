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

namespace tarnwick {

namespace {

constexpr long kTransferStallSeconds = 60;    // a data connection that moves no byte
constexpr long kAcceptTimeoutMs = 60 * 1000;  // the server connecting back in active mode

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
    bool connected() const override { return connected_; }
    void changeDir(const std::string& dir) override;
    void put(const std::string& localPath, const std::string& remoteName) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& name) override;
    void disconnect() override;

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

    // A new session with the options of the login and the transfers.
    void openSession();
    // Ends the session; libcurl sends QUIT on a control connection that is still open.
    void release();
    // Runs one request on the session; rethrows what a callback of the client threw.
    CURLcode perform(const std::string& path);
    // Throws for a failed request: the server's refusal, else ConnectionLost.
    [[noreturn]] void fail(CURLcode code) const;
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
}

void CurlFtpClient::release() {
    session_.reset();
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

void CurlFtpClient::fail(CURLcode code) const {
    const std::string text = session_->failureText(code);
    if (session_->replies().refusal() != nullptr || refusedWithoutReply(code)) {
        throw std::runtime_error(text);
    }
    throw ConnectionLost(text);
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
    if (!connected_) {
        throw std::runtime_error("Not connected");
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
    if (!connected_) {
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
    if (const FtpReply* refusal = session_->replies().refusal()) {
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
    if (!connected_) {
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
    if (!runCommands({paths_->removeCommand(dir_, name)})) {
        throw RenameRefused(session_->failureText(CURLE_QUOTE_ERROR));
    }
}

void CurlFtpClient::disconnect() {
    const bool wasConnected = connected_;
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
