/*
 * Builds the server's lines into replies and pairs each with the command last sent. lineReceived
 * keeps an unfinished reply in partial_, where a non-zero code marks it as open, and moves it to
 * replies_ at its closing line. The lookups see only those finished replies.
 */
#include "publish/ftp_replies.h"

#include <algorithm>
#include <cctype>

namespace tarnwick {

namespace {

bool startsWithCode(const std::string& line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2]));
}

}  // namespace

void FtpReplies::clear() {
    *this = FtpReplies{};
}

void FtpReplies::commandSent(const std::string& line) {
    lastCommand_ = line.rfind("PASS ", 0) == 0 ? "PASS" : line;
}

void FtpReplies::lineReceived(const std::string& line) {
    const bool open = partial_.code != 0;
    // Worked out before serverSpoke_ is set, so only the very first line, ahead of any command,
    // can count.
    const bool greeting = !serverSpoke_ && lastCommand_.empty();
    serverSpoke_ = true;
    if (!open) {
        if (!startsWithCode(line)) {
            if (greeting) {
                notFtpGreeting_ = line;
            }
            return;
        }
        partial_.command = lastCommand_;
        partial_.code = std::stoi(line.substr(0, 3));
        partial_.text = line;
    } else {
        partial_.text += "\n" + line;
    }
    // Tested on the opening line too: "220 Ready" opens and closes in one call, while after
    // "220-Hello" a line "221 x" only adds text.
    const bool last = startsWithCode(line) && std::stoi(line.substr(0, 3)) == partial_.code &&
                      (line.size() == 3 || line[3] == ' ');
    if (last) {
        replies_.push_back(std::move(partial_));
        partial_ = FtpReply{};
    }
}

const FtpReply* FtpReplies::refusal() const {
    // Points into replies_, so a later lineReceived or clear can invalidate it.
    return !replies_.empty() && replies_.back().code >= 400 ? &replies_.back() : nullptr;
}

const FtpReply* FtpReplies::lastReplyTo(const std::string& command) const {
    const auto reply = std::find_if(replies_.rbegin(), replies_.rend(),
                                    [&](const FtpReply& r) { return r.command == command; });
    return reply != replies_.rend() ? &*reply : nullptr;
}

}  // namespace tarnwick
