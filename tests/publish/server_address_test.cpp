// Host values: a plain name as before, or a scheme that names the transport.

#include "publish/server_address.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "publish/fingerprint.h"

namespace tarnwick {
namespace {

// A port inside a value with a scheme wins over the separate one, so 23 beats 2222; 0 in both
// places leaves the transport's default. Without a scheme nothing is split off: the host keeps its
// ":2121" and port 21 is added behind it.
TEST(ServerAddress, SchemesHostsAndPorts) {
    const struct {
        const char* value;
        int port;
        Transport transport;
        const char* name;
    } cases[] = {
        {"ftp.example.pl", 0, Transport::Ftp, "ftp.example.pl:21"},
        {"ftp.example.pl:2121", 0, Transport::Ftp, "ftp.example.pl:2121:21"},  // passed on whole
        {"ftp://ftp.example.pl", 0, Transport::Ftp, "ftp://ftp.example.pl:21"},
        {"ftpes://ftp.example.pl", 0, Transport::FtpExplicitTls, "ftpes://ftp.example.pl:21"},
        {"FTPS://ftp.example.pl/", 0, Transport::FtpImplicitTls, "ftps://ftp.example.pl:990"},
        {"sftp://ftp.example.pl", 0, Transport::Sftp, "sftp://ftp.example.pl:22"},
        {"sftp://ftp.example.pl", 2222, Transport::Sftp, "sftp://ftp.example.pl:2222"},
        {"sftp://ftp.example.pl:23", 2222, Transport::Sftp, "sftp://ftp.example.pl:23"},
        {"ftps://[::1]:9990", 0, Transport::FtpImplicitTls, "ftps://[::1]:9990"},
    };
    for (const auto& c : cases) {
        const ServerAddress address = parseServerAddress(c.value, c.port);
        EXPECT_EQ(address.transport, c.transport) << c.value;
        // Only values with a scheme are compared through name(); for a plain host the two parts
        // are joined here, which shows where the host ends.
        const std::string name = address.schemeGiven
                                     ? address.name()
                                     : address.host + ":" + std::to_string(address.port);
        EXPECT_EQ(name, c.name) << c.value;
    }
    // Once a scheme is given, the rest must be a host with an optional port from 1 to 65535; a
    // user, a folder, a blank or an unclosed bracket is refused.
    for (const char* bad : {"http://x", "sftp://", "sftp://u@host", "ftps://host:", "ftps://host:0",
                            "ftps://host:65536", "sftp://host/dir", "ftps://[::1", "ftpes://a b"}) {
        EXPECT_THROW(parseServerAddress(bad, 0), std::runtime_error) << bad;
    }
}

TEST(Fingerprint, GivenFormsAndPin) {
    // SHA-256 of "abc", a known digest.
    EXPECT_EQ(fingerprintOf("abc"), "SHA256:ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0");
    const std::string fp = "SHA256:ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0";
    EXPECT_EQ(normalFingerprint(fp), fp);
    EXPECT_EQ(normalFingerprint(fp + "="), fp);
    EXPECT_EQ(curlPin(fp), "sha256//ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // A SHA-256 digest takes 43 Base64 characters without padding, 50 with the prefix. These lack
    // the prefix, carry another one, are one character short or long, or end in a character
    // outside the alphabet.
    for (const std::string& bad : {fp.substr(7), "MD5:" + fp.substr(7), fp.substr(0, 49), fp + "A",
                                   fp.substr(0, 49) + "!"}) {
        EXPECT_FALSE(normalFingerprint(bad)) << bad;
    }
}

}  // namespace
}  // namespace tarnwick
