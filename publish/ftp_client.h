#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tarnwick {

// The FTP control port, which the upload window always connects to.
inline constexpr int kFtpPort = 21;

// The FTP client that the upload drives: synchronous, one control connection, notifications
// raised on the calling thread inside the operation that causes them. Failures are thrown as
// std::runtime_error whose text is the server's reply text, or names the local file with its
// full path and the system's reason.
class FtpClient {
  public:
    struct Events {
        std::function<void()> workBegin;     // the server accepted a store; data starts to flow
        std::function<void()> workEnd;       // that transfer ended, also when it broke off
        std::function<void()> disconnected;  // an opened control connection was closed
    };

    virtual ~FtpClient() = default;

    virtual void setEvents(Events events) = 0;
    virtual void setHost(const std::string& host) = 0;
    virtual void setPort(int port) = 0;
    virtual void setUsername(const std::string& user) = 0;
    virtual void setPassword(const std::string& password) = 0;
    virtual void setPassive(bool passive) = 0;  // PASV/EPSV when true, PORT/EPRT when false

    // Opens the control connection, reads the greeting, logs in, sets image type. A failure
    // after the connection was open closes it first (raising `disconnected`), then throws.
    virtual void connect() = 0;
    virtual bool connected() const = 0;
    // CWD; succeeds on 200 or 250, else throws with the server's reply text.
    virtual void changeDir(const std::string& dir) = 0;
    // Opens the local file before anything is sent (throws naming it when it cannot), then
    // STOR remoteName in the directory changed to, replacing, never appending.
    virtual void put(const std::string& localPath, const std::string& remoteName) = 0;
    // QUIT and close when connected (raising `disconnected`); nothing when never connected.
    virtual void disconnect() = 0;
};

// The libcurl client. Connects within 30 s; every reply and every data transfer step is
// expected within 60 s, else the operation fails as for a broken connection. libcurl is loaded
// by the first connect, which throws naming it when it cannot be loaded.
std::unique_ptr<FtpClient> makeFtpClient();

}  // namespace tarnwick
