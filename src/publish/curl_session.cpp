#include "publish/curl_session.h"

#include <memory>
#include <stdexcept>

namespace tarnwick {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kReplyTimeoutSeconds = 60;  // every reply of the server
// The longest the session sleeps between two looks at a request in progress. libcurl 7.88 at
// times forgets to wake itself after a passive-mode reply and sleeps its full second before it
// opens the data connection; waking at least this often keeps a 36-file upload from taking
// half a minute on such a server.
constexpr int kLongestWaitMs = 10;

}  // namespace

CurlSession::CurlSession(const ServerAddress& address)
    : api_(&curlLibrary()),
      serverUrl_(std::string(address.curlScheme()) + "://" + address.host + ":" +
                 std::to_string(address.port) + "/") {
    curl_ = api_->easy_init();
    multi_ = api_->multi_init();
    if (curl_ == nullptr || multi_ == nullptr) {
        release();
        throw std::runtime_error("libcurl: cannot create a handle");
    }
    set(CURLOPT_PROTOCOLS_STR, address.curlScheme());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    set(CURLOPT_VERBOSE, 1L);  // the dialogue reaches onTrace
    set(CURLOPT_DEBUGFUNCTION, &CurlSession::onTrace);
    set(CURLOPT_DEBUGDATA, this);
    set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    set(CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
}

CurlSession::~CurlSession() {
    release();
}

void CurlSession::release() {
    if (multi_ != nullptr) {
        api_->multi_cleanup(multi_);
        multi_ = nullptr;
    }
    if (curl_ != nullptr) {
        api_->easy_cleanup(curl_);
        curl_ = nullptr;
    }
}

CURLcode CurlSession::perform(const std::string& path) {
    const std::string url = serverUrl_ + path;
    set(CURLOPT_URL, url.c_str());
    replies_.clear();
    errorBuffer_[0] = '\0';
    return runTransfer();
}

CURLcode CurlSession::performCommands(const std::string& path,
                                      const std::vector<std::string>& commands) {
    std::unique_ptr<curl_slist, decltype(api_->slist_free_all)> list(nullptr, api_->slist_free_all);
    for (const std::string& command : commands) {
        curl_slist* longer = api_->slist_append(list.get(), command.c_str());
        if (longer == nullptr) {
            throw std::runtime_error("libcurl: out of memory");
        }
        list.release();
        list.reset(longer);
    }
    set(CURLOPT_NOBODY, 1L);
    set(CURLOPT_UPLOAD, 0L);
    set(CURLOPT_POSTQUOTE, list.get());
    const CURLcode code = perform(path);
    set(CURLOPT_POSTQUOTE, static_cast<curl_slist*>(nullptr));
    return code;
}

// Runs the request set on the handle to its end, like curl_easy_perform, but through the multi
// handle that keeps the connection, waking at least every kLongestWaitMs.
CURLcode CurlSession::runTransfer() {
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
        if (!replies_.notFtpGreeting().empty()) {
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
CURLcode CurlSession::finishTransfer(CURLcode result) {
    int queued = 0;
    while (CURLMsg* message = api_->multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_) {
            result = message->data.result;
        }
    }
    api_->multi_remove_handle(multi_, curl_);
    return result;
}

std::string CurlSession::failureText(CURLcode code) const {
    if (const FtpReply* refusal = replies_.refusal()) {
        return refusal->text;
    }
    if (!replies_.notFtpGreeting().empty()) {
        return "Not an FTP server: " + replies_.notFtpGreeting();
    }
    return errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : api_->easy_strerror(code);
}

// libcurl hands over every reply line as it arrives and every command as it is sent.
int CurlSession::onTrace(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    auto* session = static_cast<CurlSession*>(self);
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    if (type == CURLINFO_TEXT && session->tlsVersion_.empty()) {
        // "SSL connection using TLSv1.2 / ECDHE-RSA-AES256-GCM-SHA384"
        const auto at = line.find("SSL connection using TLSv");
        if (at != std::string::npos) {
            const std::string version = line.substr(at + 25, line.find(' ', at + 25) - at - 25);
            session->tlsVersion_ = "TLS " + version;
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        session->replies_.commandSent(line);
    } else if (type == CURLINFO_HEADER_IN) {
        session->replies_.lineReceived(line);
    }
    return 0;
}

}  // namespace tarnwick
