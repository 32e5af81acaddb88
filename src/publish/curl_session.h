#pragma once

#include <string>
#include <vector>

#include "publish/curl_library.h"
#include "publish/ftp_replies.h"
#include "publish/server_address.h"

namespace tarnwick {

// One libcurl connection to a server, as the upload and the identity probes use it: an easy
// handle driven through a multi handle that holds the control connection open between the
// requests, with the set-up that every request shares (the address's protocol alone, the connect
// and reply timeouts, libcurl's error text, the FTP dialogue and the TLS version read from its
// trace). Loads libcurl (curl_library.h) when the first session is made. Destroying the session
// ends the connection; libcurl sends QUIT on an FTP control connection that is still open.
class CurlSession {
  public:
    // Throws when libcurl cannot be loaded or a handle cannot be made.
    explicit CurlSession(const ServerAddress& address);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    template <typename Value>
    void set(CURLoption option, Value value) {
        api_->easy_setopt(curl_, option, value);
    }
    template <typename Value>
    CURLcode info(CURLINFO item, Value* value) const {
        return api_->easy_getinfo(curl_, item, value);
    }

    // Runs one request, the URL `path` under the server's, to its end; the FTP dialogue it held
    // is in replies() afterwards.
    CURLcode perform(const std::string& path);
    // Runs a request for `path` that transfers nothing, then sends `commands` as they stand
    // (CURLOPT_POSTQUOTE); a command refused gives CURLE_QUOTE_ERROR.
    CURLcode performCommands(const std::string& path, const std::vector<std::string>& commands);
    // The server's reply when it refused the last command, else libcurl's account of `code`.
    std::string failureText(CURLcode code) const;

    const FtpReplies& replies() const { return replies_; }
    // "TLS 1.3", once a handshake of the connection ended; else "".
    const std::string& tlsVersion() const { return tlsVersion_; }

  private:
    void release();
    CURLcode runTransfer();
    CURLcode finishTransfer(CURLcode result);
    static int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* self);

    const CurlLibrary* api_;
    std::string serverUrl_;  // "scheme://host:port/"
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;  // owns the connection between the requests
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    FtpReplies replies_;
    std::string tlsVersion_;
};

}  // namespace tarnwick
