#pragma once

#include <string>
#include <vector>

namespace tarnwick {

// One reply of an FTP server and the command it answers ("" for the greeting).
struct FtpReply {
    std::string command;
    int code = 0;
    std::string text;  // all lines of the reply, line ends removed, joined by "\n"
};

// The FTP dialogue of one request, read from the commands sent and the lines received (line ends
// removed): the complete replies, and whether the server greeted as no FTP server does.
class FtpReplies {
  public:
    // Forgets the last request's dialogue.
    void clear();
    // A command line as it was sent; a password is kept as "PASS" alone.
    void commandSent(const std::string& line);
    // A reply is one line "ddd text", or lines from "ddd-text" up to the line "ddd text".
    void lineReceived(const std::string& line);

    const std::vector<FtpReply>& all() const { return replies_; }
    // The last reply when it refused its command (4xx, 5xx); nullptr otherwise.
    const FtpReply* refusal() const;
    // The last reply to `command`; nullptr when it was not sent.
    const FtpReply* lastReplyTo(const std::string& command) const;
    // A line came from the server during the request.
    bool serverSpoke() const { return serverSpoke_; }
    // The server's first line when it is no FTP reply, else "".
    const std::string& notFtpGreeting() const { return notFtpGreeting_; }

  private:
    std::string lastCommand_;
    std::vector<FtpReply> replies_;
    FtpReply partial_;  // a multi-line reply still open
    bool serverSpoke_ = false;
    std::string notFtpGreeting_;
};

}  // namespace tarnwick
