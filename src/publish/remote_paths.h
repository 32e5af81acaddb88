#pragma once

#include <memory>
#include <string>
#include <vector>

#include "publish/server_address.h"

namespace tarnwick {

// Every byte but the unreserved ones percent-encoded, "/" too: the text reaches the server as
// one unit, exactly as given.
std::string urlEscape(const std::string& text);

// The host as it may stand in a URL: a name or an IPv4 address, or an IPv6 address (put in
// brackets). Anything that could change what the URL means gives "".
std::string urlHost(const std::string& host);

// Where the client's requests go on a server, as URL paths under the server's URL: the place of
// the login, the remote directory and a file in it. Each transport has its own rules.
class RemotePaths {
  public:
    virtual ~RemotePaths() = default;

    // The path that a login request names.
    virtual std::string login() const = 0;
    // The remote directory as the user gives it, "/" after it.
    virtual std::string directory(const std::string& dir) const = 0;
    // Whether the request for a directory lists it: without a change of directory, the listing
    // shows that it is there.
    virtual bool directoryListed() const = 0;

    // The commands that rename `from` to `to` in the directory `dir` (as the user gives it),
    // sent after a request for directory(dir); and the one that removes `name` there.
    virtual std::vector<std::string> renameCommands(const std::string& dir, const std::string& from,
                                                    const std::string& to) const = 0;
    virtual std::string removeCommand(const std::string& dir, const std::string& name) const = 0;

    // A file in a directory that directory() gave.
    std::string file(const std::string& directoryPath, const std::string& name) const {
        return directoryPath + urlEscape(name);
    }
};

// The rules of the address's transport.
std::unique_ptr<RemotePaths> makeRemotePaths(const ServerAddress& address);

}  // namespace tarnwick
