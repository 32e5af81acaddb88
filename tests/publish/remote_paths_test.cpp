// The paths of the requests on the server: what FTP and SFTP make of a remote directory, and
// the escaping that keeps every name one unit of the URL.

#include "publish/remote_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/server_address.h"

namespace tarnwick {
namespace {

TEST(RemotePaths, DirectoriesAndFilesOfEachTransport) {
    const struct {
        const char* host;
        const char* dir;
        const char* login;
        const char* directory;
        bool listed;
    } cases[] = {
        {"ftp.example.pl", "/www/log", "", "%2Fwww%2Flog/", false},
        {"ftpes://ftp.example.pl", "a b?#%", "", "a%20b%3F%23%25/", false},
        {"ftps://ftp.example.pl", "~user", "", "~user/", false},
        {"sftp://ftp.example.pl", "/var/www", "~/", "var%2Fwww/", true},
        {"sftp://ftp.example.pl", "www/log", "~/", "~/www%2Flog/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.dir);
        const auto paths = makeRemotePaths(parseServerAddress(c.host, 0));
        EXPECT_EQ(paths->login(), c.login);
        EXPECT_EQ(paths->directory(c.dir), c.directory);
        EXPECT_EQ(paths->directoryListed(), c.listed);
        EXPECT_EQ(paths->file(c.directory, "SP ż.TXT"),
                  c.directory + std::string("SP%20%C5%BC.TXT"));
    }
}

// FTP renames in the directory changed to; SFTP names whole paths, quoted, a relative one
// under the login folder.
TEST(RemotePaths, RenameAndRemoveCommandsOfEachTransport) {
    using Commands = std::vector<std::string>;
    const auto ftp = makeRemotePaths(parseServerAddress("ftpes://ftp.example.pl", 0));
    EXPECT_EQ(ftp->renameCommands("/www/log", "t.tmp", "A.TXT"),
              (Commands{"RNFR t.tmp", "RNTO A.TXT"}));
    EXPECT_EQ(ftp->removeCommand("/www/log", "A.TXT"), "DELE A.TXT");

    const auto sftp = makeRemotePaths(parseServerAddress("sftp://ftp.example.pl", 0));
    EXPECT_EQ(sftp->renameCommands("/var/www/", "t.tmp", "A.TXT"),
              (Commands{R"(rename "/var/www/t.tmp" "/var/www/A.TXT")"}));
    EXPECT_EQ(sftp->renameCommands("/", "t.tmp", "A.TXT"),
              (Commands{R"(rename "/t.tmp" "/A.TXT")"}));
    EXPECT_EQ(sftp->removeCommand(R"(log "x"\y)", "A.TXT"), R"(rm "log \"x\"\\y/A.TXT")");
}

TEST(RemotePaths, HostsAsTheyStandInAUrl) {
    EXPECT_EQ(urlHost("ftp.example.pl"), "ftp.example.pl");
    EXPECT_EQ(urlHost("192.0.2.1"), "192.0.2.1");
    EXPECT_EQ(urlHost("2001:db8::1"), "[2001:db8::1]");
    for (const char* changesTheUrl :
         {"", "a/b", "user@host", "host#x", "a b", "fe80::1%eth0", "host:21"}) {
        EXPECT_EQ(urlHost(changesTheUrl), "") << changesTheUrl;
    }
}

}  // namespace
}  // namespace tarnwick
