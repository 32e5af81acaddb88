// The netrc file's entries as curl and ftp read them.

#include "cli/netrc.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnwick::cli {
namespace {

TEST(Netrc, PasswordForHostAndUser) {
    // A macro runs up to an empty line, so the doubled line end after its body is needed: without
    // it the entries that follow would count as macro text.
    const std::string text =
        "machine ftp.example.pl login sp9xyz password tajne\n"
        "machine ftp.example.pl login other password inne\n"
        "macdef init\nmachine evil password macro\n\n"
        "machine \"spaced.pl\" login \"sp 9\" password \"a \\\"b\\\" c\"\n"
        "machine nologin.pl password bezloginu\n"
        "default login anonymous password gosc\n";
    // The first two rows share a host and differ by login, so a match on host alone would fail one
    // of them. The nologin.pl entry names no login and serves any user.
    const struct {
        const char* host;
        const char* user;
        std::optional<std::string> password;
    } cases[] = {
        {"ftp.example.pl", "sp9xyz", "tajne"},      {"ftp.example.pl", "other", "inne"},
        {"ftp.example.pl", "nobody", std::nullopt},  // the default is for anonymous only
        {"spaced.pl", "sp 9", "a \"b\" c"},         {"nologin.pl", "anyone", "bezloginu"},
        {"evil", "sp9xyz", std::nullopt},  // inside a macro: no entry
        {"elsewhere.pl", "anonymous", "gosc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(netrcPassword(text, c.host, c.user), c.password) << c.host << " " << c.user;
    }
    // Empty text has no default entry to fall back on either.
    EXPECT_EQ(netrcPassword("", "ftp.example.pl", "sp9xyz"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::cli
