// The FTP dialogue as libcurl's trace shows it: replies of one or several lines, the command
// each answers, a greeting that no FTP server gives.

#include "publish/ftp_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// Feeds a dialogue: lines starting with "> " are commands sent, the others lines received.
FtpReplies dialogue(const std::vector<std::string>& lines) {
    FtpReplies replies;
    for (const std::string& line : lines) {
        if (line.rfind("> ", 0) == 0) {
            replies.commandSent(line.substr(2));
        } else {
            replies.lineReceived(line);
        }
    }
    return replies;
}

TEST(FtpReplies, RepliesAndTheCommandsTheyAnswer) {
    const FtpReplies replies =
        dialogue({"220-Welcome", "220-to the club", "220 ready", "> USER ham", "331 password",
                  "> PASS secret", "230-Hello", "150 not the end", "230 logged in", "> CWD a b",
                  "550 No such directory"});
    ASSERT_EQ(replies.all().size(), 4u);
    EXPECT_EQ(replies.all()[0].command, "");
    EXPECT_EQ(replies.all()[0].text, "220-Welcome\n220-to the club\n220 ready");
    EXPECT_EQ(replies.all()[2].command, "PASS");  // never the password
    EXPECT_EQ(replies.all()[2].code, 230);
    EXPECT_EQ(replies.all()[2].text, "230-Hello\n150 not the end\n230 logged in");
    ASSERT_NE(replies.lastReplyTo("CWD a b"), nullptr);
    EXPECT_EQ(replies.lastReplyTo("CWD a b")->code, 550);
    EXPECT_EQ(replies.lastReplyTo("CWD c"), nullptr);
    ASSERT_NE(replies.refusal(), nullptr);
    EXPECT_EQ(replies.refusal()->text, "550 No such directory");
    EXPECT_TRUE(replies.serverSpoke());
    EXPECT_EQ(replies.notFtpGreeting(), "");
}

TEST(FtpReplies, GreetingOfAnotherServerAndAFreshRequest) {
    FtpReplies replies = dialogue({"SSH-2.0-OpenSSH_9.2"});
    EXPECT_EQ(replies.notFtpGreeting(), "SSH-2.0-OpenSSH_9.2");
    EXPECT_TRUE(replies.all().empty());

    // A stray line after a command is no greeting; an open reply is no refusal.
    replies = dialogue({"220 ready", "> NOOP", "garbage", "500-Bad"});
    EXPECT_EQ(replies.notFtpGreeting(), "");
    EXPECT_EQ(replies.refusal(), nullptr);

    replies.clear();
    EXPECT_FALSE(replies.serverSpoke());
    EXPECT_TRUE(replies.all().empty());
    replies.lineReceived("421 busy");  // the first line of a new request is its greeting
    EXPECT_EQ(replies.all().at(0).command, "");
}

}  // namespace
}  // namespace tarnwick
