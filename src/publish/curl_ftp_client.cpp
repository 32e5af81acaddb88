// The FTP client of the upload, on libcurl. One easy handle, driven through one multi handle that
// holds the control connection open between the operations; every store names the remote directory
// in its URL (one CWD with the whole text), so that a connection libcurl has to open anew can only
// ever store into the directory the upload changed to. libcurl itself is loaded by the first
// connect (curl_library.h).
//
// The same client speaks FTP over TLS and SFTP when the host value names them. Their server's
// identity is settled before the login: a TLS certificate that the system trusts for the host
// name, or whose public key has a trusted fingerprint (libcurl's pin); an SSH host key that
// known_hosts holds, or with a trusted fingerprint. Any other identity ends the connection and
// may be asked about (Events::askTrust); trusted, it is remembered and the connection made anew.

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_error.h"
#include "base/file_io.h"
#include "config/trusted_servers.h"
#include "publish/curl_library.h"
#include "publish/fingerprint.h"
#include "publish/ftp_client.h"
#include "publish/server_address.h"
#include "publish/user_files.h"

namespace tarnwick {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kReplyTimeoutSeconds = 60;     // every reply of the server
constexpr long kTransferStallSeconds = 60;    // a data connection that moves no byte
constexpr long kAcceptTimeoutMs = 60 * 1000;  // the server connecting back in active mode
// The longest the client sleeps between two looks at a request in progress. libcurl 7.88 at
// times forgets to wake itself after a passive-mode reply and sleeps its full second before it
// opens the data connection; waking at least this often keeps a 36-file upload from taking
// half a minute on such a server.
constexpr int kLongestWaitMs = 10;
// FTP's TLS: 1.2 at least, and at most. vsftpd (by default) and other servers refuse a data
// connection whose TLS session is not the control connection's; under TLS 1.3 the session
// ticket reaches libcurl only after the handshake, at times after the next data connection was
// opened, and a store fails now and then with "522 SSL connection failed: session reuse
// required". Under TLS 1.2 the session is there when the handshake ends.
constexpr long kFtpTlsVersions =
    static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);

// One reply of the server and the command it answers ("" for the greeting).
struct Reply {
    std::string command;
    int code = 0;
    std::string text;  // all lines of the reply, line ends removed, joined by "\n"
};

bool startsWithCode(const std::string& line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2]));
}

// Every byte but the unreserved ones is percent-encoded, "/" too: the text reaches the server
// as one unit, exactly as given.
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

// The host as it may stand in a URL: a name or an IPv4 address, or an IPv6 address (put in
// brackets). Anything that could change what the URL means gives "".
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

class CurlFtpClient final : public FtpClient {
  public:
    CurlFtpClient() = default;
    ~CurlFtpClient() override { releaseHandle(); }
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
    void disconnect() override;

    // The server's fingerprint, from a connection that ends before the login.
    std::string probeIdentity();

  private:
    void resolveAddress();
    // One attempt: connected, or the identity to ask about; throws for every other failure.
    std::optional<TrustQuestion> connectOnce();
    void setIdentityOptions(const std::string& trusted);
    // The fingerprint given for this run, else the remembered one, else "".
    std::string trustedFingerprint() const;
    std::optional<TrustQuestion> judgeIdentity(const std::string& seen,
                                               const std::string& failure) const;
    std::optional<std::string> probeCertificate();
    std::string serverUrl() const;
    // The remote directory as a URL path, "/" after it.
    std::string dirUrlPath(const std::string& dir) const;

    void newHandle();
    void releaseHandle();
    // Runs one request on the handle; the replies it received are in replies_ afterwards.
    CURLcode perform(const std::string& path);
    CURLcode runTransfer();
    CURLcode finishTransfer(CURLcode result);
    std::string failureText(CURLcode code) const;
    void raise(const std::function<void()>& event);

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static int onSshKey(CURL*, const curl_khkey* known, const curl_khkey* found, curl_khmatch match,
                        void* self);
    static size_t onProbeReply(char* data, size_t size, size_t count, void* self);
    static size_t onListing(char*, size_t size, size_t count, void*) { return size * count; }
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    void takeReplyLine(std::string line);

    Events events_;
    SecureEvents secureEvents_;
    std::string host_;
    int port_ = kFtpPort;
    std::string user_;
    std::string password_;
    bool passive_ = true;
    ClientSecurity security_;
    ServerAddress address_;  // the host value resolved by connect

    const CurlLibrary* api_ = nullptr;  // loaded by the first connect
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;  // owns the connection: QUIT and close when it is cleaned up
    bool connected_ = false;
    std::string dirInUrl_;  // the escaped remote directory with "/" after it, once changed to
    char errorBuffer_[CURL_ERROR_SIZE] = {};

    std::string lastCommand_;
    std::vector<Reply> replies_;
    Reply partialReply_;          // a multi-line reply still open
    bool serverSpoke_ = false;    // a line came from the server during the request
    std::string notFtpGreeting_;  // the server's first line, when it is no FTP reply
    std::string tlsVersion_;      // "TLS 1.3", once the control connection's handshake ended
    std::string sshKeySeen_;      // the fingerprint of the SSH host key, once it came
    bool knownHostsContradicted_ = false;
    bool probingSshKey_ = false;  // the host key is only looked at
    CURL* probe_ = nullptr;       // the connection that reads a certificate
    std::string probedFingerprint_;

    // The store in progress.
    std::FILE* file_ = nullptr;
    bool transferStarted_ = false;
    int readErrno_ = 0;
    std::exception_ptr callbackError_;
};

void CurlFtpClient::newHandle() {
    releaseHandle();
    api_ = &curlLibrary();
    curl_ = api_->easy_init();
    multi_ = api_->multi_init();
    if (curl_ == nullptr || multi_ == nullptr) {
        throw std::runtime_error("libcurl: cannot create a handle");
    }
    api_->easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, address_.curlScheme());
    api_->easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    api_->easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    api_->easy_setopt(curl_, CURLOPT_VERBOSE, 1L);  // the replies reach onDebug
    api_->easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &CurlFtpClient::onDebug);
    api_->easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
    api_->easy_setopt(curl_, CURLOPT_USERNAME, user_.c_str());
    api_->easy_setopt(curl_, CURLOPT_PASSWORD, password_.c_str());
    api_->easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    api_->easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
    api_->easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api_->easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, kTransferStallSeconds);
    api_->easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, kAcceptTimeoutMs);
    api_->easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    api_->easy_setopt(curl_, CURLOPT_TRANSFERTEXT, 0L);  // image type
    api_->easy_setopt(curl_, CURLOPT_APPEND, 0L);
    // Passive: EPSV, then PASV if the server lacks it. Active: EPRT or PORT on a free port of
    // the control connection's own address.
    api_->easy_setopt(curl_, CURLOPT_FTPPORT, passive_ ? nullptr : "-");
    api_->easy_setopt(curl_, CURLOPT_FTP_USE_EPSV, 1L);
    api_->easy_setopt(curl_, CURLOPT_READFUNCTION, &CurlFtpClient::onRead);
    api_->easy_setopt(curl_, CURLOPT_READDATA, this);
    if (address_.transport == Transport::Sftp) {
        api_->easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CurlFtpClient::onListing);
    }
}

std::string CurlFtpClient::serverUrl() const {
    return std::string(address_.curlScheme()) + "://" + address_.host + ":" +
           std::to_string(address_.port) + "/";
}

// FTP: the whole text for one CWD. SFTP: an absolute path, or one under the login folder
// ("~/"), as a change of directory would take it.
std::string CurlFtpClient::dirUrlPath(const std::string& dir) const {
    if (address_.transport != Transport::Sftp) {
        return urlEscape(dir) + "/";
    }
    return dir.front() == '/' ? urlEscape(dir.substr(1)) + "/" : "~/" + urlEscape(dir) + "/";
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

// The options that settle the server's identity, and no plain FTP where TLS was asked for.
void CurlFtpClient::setIdentityOptions(const std::string& trusted) {
    if (address_.tls()) {
        api_->easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        api_->easy_setopt(curl_, CURLOPT_SSLVERSION, kFtpTlsVersions);
        // The system's certificate store: OpenSSL's SSL_CERT_FILE names another one, as for
        // OpenSSL's own tools; on Windows the system's own store.
        if (const char* store = std::getenv("SSL_CERT_FILE"); store != nullptr && *store != '\0') {
            api_->easy_setopt(curl_, CURLOPT_CAINFO, store);
        }
#ifdef _WIN32
        api_->easy_setopt(curl_, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
        // A trusted fingerprint stands in for the certificate's chain and name.
        api_->easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, trusted.empty() ? 1L : 0L);
        api_->easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, trusted.empty() ? 2L : 0L);
        api_->easy_setopt(curl_, CURLOPT_PINNEDPUBLICKEY,
                          trusted.empty() ? nullptr : curlPin(trusted).c_str());
    } else if (address_.transport == Transport::Sftp) {
        const std::filesystem::path knownHosts = security_.knownHostsFile.empty()
                                                     ? userSshDir() / "known_hosts"
                                                     : security_.knownHostsFile;
        api_->easy_setopt(curl_, CURLOPT_SSH_KNOWNHOSTS, utf8FromPath(knownHosts).c_str());
        api_->easy_setopt(curl_, CURLOPT_SSH_KEYFUNCTION, &CurlFtpClient::onSshKey);
        api_->easy_setopt(curl_, CURLOPT_SSH_KEYDATA, this);
        long methods = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
        if (!security_.keyFile.empty()) {
            methods |= CURLSSH_AUTH_PUBLICKEY;
            api_->easy_setopt(curl_, CURLOPT_SSH_PRIVATE_KEYFILE,
                              utf8FromPath(security_.keyFile).c_str());
            api_->easy_setopt(curl_, CURLOPT_SSH_PUBLIC_KEYFILE, "");  // made from the private
            api_->easy_setopt(curl_, CURLOPT_KEYPASSWD, security_.keyPassphrase.c_str());
        }
        api_->easy_setopt(curl_, CURLOPT_SSH_AUTH_TYPES, methods);
    }
}

// Ends the use of the handle; libcurl sends QUIT on a control connection that is still open.
void CurlFtpClient::releaseHandle() {
    if (multi_ != nullptr) {
        api_->multi_cleanup(multi_);
        multi_ = nullptr;
    }
    if (curl_ != nullptr) {
        api_->easy_cleanup(curl_);
        curl_ = nullptr;
    }
    connected_ = false;
    dirInUrl_.clear();
}

CURLcode CurlFtpClient::perform(const std::string& path) {
    const std::string url = serverUrl() + path;
    api_->easy_setopt(curl_, CURLOPT_URL, url.c_str());
    replies_.clear();
    partialReply_ = Reply{};
    lastCommand_.clear();
    serverSpoke_ = false;
    notFtpGreeting_.clear();
    errorBuffer_[0] = '\0';
    callbackError_ = nullptr;
    const CURLcode code = runTransfer();
    if (callbackError_) {
        std::rethrow_exception(callbackError_);
    }
    return code;
}

// Runs the request set on the handle to its end, like curl_easy_perform, but through the multi
// handle that keeps the connection, waking at least every kLongestWaitMs.
CURLcode CurlFtpClient::runTransfer() {
    CURLMcode status = api_->multi_add_handle(multi_, curl_);
    if (status != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    int running = 1;
    while (status == CURLM_OK) {
        status = api_->multi_perform(multi_, &running);
        if (status != CURLM_OK || running == 0) {
            break;
        }
        // libcurl would wait for a reply code until its reply timeout.
        if (!notFtpGreeting_.empty()) {
            return finishTransfer(CURLE_WEIRD_SERVER_REPLY);
        }
        long timeoutMs = -1;
        api_->multi_timeout(multi_, &timeoutMs);
        if (timeoutMs < 0 || timeoutMs > kLongestWaitMs) {
            timeoutMs = kLongestWaitMs;
        }
        status = api_->multi_poll(multi_, nullptr, 0, static_cast<int>(timeoutMs), nullptr);
    }
    return finishTransfer(status == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR);
}

// Takes the request off the multi handle (which ends it where it stands) with libcurl's result,
// or `result` when libcurl has none.
CURLcode CurlFtpClient::finishTransfer(CURLcode result) {
    int queued = 0;
    while (CURLMsg* message = api_->multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_) {
            result = message->data.result;
        }
    }
    api_->multi_remove_handle(multi_, curl_);
    return result;
}

// The server's reply when it refused the last command, else libcurl's account of the failure.
std::string CurlFtpClient::failureText(CURLcode code) const {
    if (!replies_.empty() && replies_.back().code >= 400) {
        return replies_.back().text;
    }
    if (!notFtpGreeting_.empty()) {
        return "Not an FTP server: " + notFtpGreeting_;
    }
    return errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : api_->easy_strerror(code);
}

void CurlFtpClient::raise(const std::function<void()>& event) {
    if (event) {
        event();
    }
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
    const std::string refusal =
        question->previous.empty()
            ? "Nieznany serwer " + question->server + ", odcisk klucza " + question->fingerprint +
                  " - odrzucony.. Zaufanie: tarnwick-cli trust --host " + question->server +
                  " --fingerprint " + question->fingerprint
            : "UWAGA: serwer " + question->server + " ma inny klucz niż zapamiętany (" +
                  question->previous + "), teraz " + question->fingerprint +
                  " - odrzucony.. Zaufanie: tarnwick-cli trust --host " + question->server +
                  " --fingerprint " + question->fingerprint;
    if (!secureEvents_.askTrust || security_.trustedServersFile.empty() ||
        !secureEvents_.askTrust(*question)) {
        throw ConnectionRefused(refusal);
    }
    trustFingerprint(security_.trustedServersFile, question->server, question->fingerprint);
    if (connectOnce()) {
        throw ConnectionRefused(refusal);  // the server changed its identity once more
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
}

std::string CurlFtpClient::probeIdentity() {
    resolveAddress();
    if (!address_.secure()) {
        throw std::runtime_error(host_ + " names plain FTP, which has no identity to trust");
    }
    std::optional<std::string> seen;
    if (address_.tls()) {
        api_ = &curlLibrary();
        seen = probeCertificate();
    } else {
        newHandle();
        sshKeySeen_.clear();
        probingSshKey_ = true;
        setIdentityOptions("");
        api_->easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        const CURLcode code = perform("~/");
        probingSshKey_ = false;
        releaseHandle();
        if (sshKeySeen_.empty()) {
            throw std::runtime_error(failureText(code));
        }
        seen = sshKeySeen_;
    }
    if (!seen) {
        throw std::runtime_error("No certificate came from " + address_.name());
    }
    return *seen;
}

std::optional<TrustQuestion> CurlFtpClient::connectOnce() {
    newHandle();
    tlsVersion_.clear();
    sshKeySeen_.clear();
    knownHostsContradicted_ = false;
    const std::string trusted = trustedFingerprint();
    setIdentityOptions(trusted);
    api_->easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    api_->easy_setopt(curl_, CURLOPT_UPLOAD, 0L);
    const CURLcode code = perform(address_.transport == Transport::Sftp ? "~/" : "");
    if (code == CURLE_OK) {
        connected_ = true;
        if (address_.secure()) {
            raise([&] {
                if (secureEvents_.encrypted) {
                    secureEvents_.encrypted(address_.tls() ? tlsVersion_ : "SSH");
                }
            });
        }
        return std::nullopt;
    }
    const std::string text = failureText(code);
    // The server greeted us, even if not as FTP, or showed its host key.
    const bool wasOpen = serverSpoke_ || !sshKeySeen_.empty();
    releaseHandle();
    if (wasOpen) {
        raise(events_.disconnected);
    }
    const std::string server = address_.name();
    if (address_.tls() && code == CURLE_USE_SSL_FAILED) {
        throw ConnectionRefused("Serwer " + server + " nie oferuje szyfrowania TLS - odrzucony..");
    }
    if (knownHostsContradicted_) {
        throw ConnectionRefused("UWAGA: klucz serwera " + server + " (" + sshKeySeen_ +
                                ") przeczy plikowi known_hosts - odrzucony..");
    }
    if (address_.tls() &&
        (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_PINNEDPUBKEYNOTMATCH)) {
        if (const auto seen = probeCertificate()) {
            return judgeIdentity(*seen, text);
        }
    }
    if (!sshKeySeen_.empty() && sshKeySeen_ != trusted && code == CURLE_PEER_FAILED_VERIFICATION) {
        return judgeIdentity(sshKeySeen_, text);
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
        throw ConnectionRefused("Serwer " + server + " ma odcisk klucza " + seen + ", nie podany " +
                                security_.fingerprint + " - odrzucony..");
    }
    const std::string remembered = trustedFingerprint();
    if (seen == remembered) {
        throw std::runtime_error(failure);
    }
    return TrustQuestion{server, seen, remembered};
}

// The fingerprint of the certificate that the server shows, from a connection of its own that
// trusts any certificate and ends as soon as the handshake did: before any login (for explicit
// TLS, when the reply to the anonymous user name comes), so nothing of the user's reaches it.
std::optional<std::string> CurlFtpClient::probeCertificate() {
    probe_ = api_->easy_init();
    if (probe_ == nullptr) {
        return std::nullopt;
    }
    probedFingerprint_.clear();
    const std::string url = serverUrl();
    api_->easy_setopt(probe_, CURLOPT_URL, url.c_str());
    api_->easy_setopt(probe_, CURLOPT_PROTOCOLS_STR, address_.curlScheme());
    api_->easy_setopt(probe_, CURLOPT_NOSIGNAL, 1L);
    api_->easy_setopt(probe_, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    api_->easy_setopt(probe_, CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
    api_->easy_setopt(probe_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    api_->easy_setopt(probe_, CURLOPT_SSLVERSION, kFtpTlsVersions);
    api_->easy_setopt(probe_, CURLOPT_SSL_VERIFYPEER, 0L);
    api_->easy_setopt(probe_, CURLOPT_SSL_VERIFYHOST, 0L);
    api_->easy_setopt(probe_, CURLOPT_CERTINFO, 1L);
    api_->easy_setopt(probe_, CURLOPT_NOBODY, 1L);
    api_->easy_setopt(probe_, CURLOPT_HEADERFUNCTION, &CurlFtpClient::onProbeReply);
    api_->easy_setopt(probe_, CURLOPT_HEADERDATA, this);
    api_->easy_perform(probe_);
    api_->easy_cleanup(probe_);
    probe_ = nullptr;
    if (probedFingerprint_.empty()) {
        return std::nullopt;
    }
    return probedFingerprint_;
}

size_t CurlFtpClient::onProbeReply(char*, size_t size, size_t count, void* self) {
    auto* client = static_cast<CurlFtpClient*>(self);
    curl_certinfo* info = nullptr;
    if (client->api_->easy_getinfo(client->probe_, CURLINFO_CERTINFO, &info) != CURLE_OK ||
        info == nullptr || info->num_of_certs < 1) {
        return size * count;  // no handshake yet
    }
    for (curl_slist* item = info->certinfo[0]; item != nullptr; item = item->next) {
        const std::string_view field(item->data);
        if (field.rfind("Cert:", 0) == 0) {
            client->probedFingerprint_ = certificateFingerprint(field.substr(5)).value_or("");
        }
    }
    return 0;  // ends the connection
}

void CurlFtpClient::changeDir(const std::string& dir) {
    if (!connected_) {
        throw std::runtime_error("Not connected");
    }
    const std::string dirInUrl = dirUrlPath(dir);
    // SFTP has no change of directory: the directory's listing shows that it is there.
    api_->easy_setopt(curl_, CURLOPT_NOBODY, address_.transport == Transport::Sftp ? 0L : 1L);
    api_->easy_setopt(curl_, CURLOPT_UPLOAD, 0L);
    const CURLcode code = perform(dirInUrl);
    // libcurl sends no CWD when the connection is in that directory already.
    const auto reply = std::find_if(replies_.rbegin(), replies_.rend(),
                                    [&](const Reply& r) { return r.command == "CWD " + dir; });
    if (reply != replies_.rend() && reply->code != 200 && reply->code != 250) {
        throw std::runtime_error(reply->text);
    }
    if (code != CURLE_OK) {
        throw std::runtime_error(failureText(code));
    }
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
    api_->easy_setopt(curl_, CURLOPT_NOBODY, 0L);
    api_->easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    api_->easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    const CURLcode code = perform(dirInUrl_ + urlEscape(remoteName));
    file_ = nullptr;
    if (transferStarted_) {
        raise(events_.workEnd);
    }
    if (readErrno_ != 0) {
        throwFileError(fullPath, readErrno_);
    }
    if (code != CURLE_OK) {
        throw std::runtime_error(failureText(code));
    }
}

void CurlFtpClient::disconnect() {
    const bool wasConnected = connected_;
    releaseHandle();
    if (wasConnected) {
        raise(events_.disconnected);
    }
}

// libcurl hands over every reply line as it arrives and every command as it is sent.
int CurlFtpClient::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    auto* client = static_cast<CurlFtpClient*>(self);
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    if (type == CURLINFO_TEXT && client->tlsVersion_.empty()) {
        // "SSL connection using TLSv1.2 / ECDHE-RSA-AES256-GCM-SHA384"
        const auto at = line.find("SSL connection using TLSv");
        if (at != std::string::npos) {
            const std::string version = line.substr(at + 25, line.find(' ', at + 25) - at - 25);
            client->tlsVersion_ = "TLS " + version;
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        client->lastCommand_ = line.rfind("PASS ", 0) == 0 ? "PASS" : line;  // not the password
    } else if (type == CURLINFO_HEADER_IN) {
        client->takeReplyLine(std::move(line));
    }
    return 0;
}

// libcurl's look at the SSH host key against known_hosts, before the login.
int CurlFtpClient::onSshKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match,
                            void* self) {
    auto* client = static_cast<CurlFtpClient*>(self);
    const std::string blob = found->len != 0 ? std::string(found->key, found->len)
                                             : base64Decode(found->key).value_or("");
    client->sshKeySeen_ = fingerprintOf(blob);
    if (client->probingSshKey_) {
        return CURLKHSTAT_REJECT;
    }
    if (match == CURLKHMATCH_OK) {
        return CURLKHSTAT_FINE;
    }
    if (match == CURLKHMATCH_MISMATCH) {
        client->knownHostsContradicted_ = true;
        return CURLKHSTAT_REJECT;
    }
    const std::string trusted = client->trustedFingerprint();
    return !trusted.empty() && trusted == client->sshKeySeen_ ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

// A reply is one line "ddd text", or lines from "ddd-text" up to the line "ddd text".
void CurlFtpClient::takeReplyLine(std::string line) {
    Reply& reply = partialReply_;
    const bool open = reply.code != 0;
    const bool greeting = !serverSpoke_ && lastCommand_.empty();
    serverSpoke_ = true;
    if (!open) {
        if (!startsWithCode(line)) {
            if (greeting) {
                notFtpGreeting_ = line;
            }
            return;
        }
        reply.command = lastCommand_;
        reply.code = std::stoi(line.substr(0, 3));
        reply.text = line;
    } else {
        reply.text += "\n" + line;
    }
    const bool last = startsWithCode(line) && std::stoi(line.substr(0, 3)) == reply.code &&
                      (line.size() == 3 || line[3] == ' ');
    if (last) {
        replies_.push_back(std::move(reply));
        reply = Reply{};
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
