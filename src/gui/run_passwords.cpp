/*
 * Keeps one map, shared by the whole process, from a host and user pair to a password, which the
 * three functions write, read and erase; it has no lock of its own.
 */
#include "gui/run_passwords.h"

#include <map>
#include <utility>

namespace tarnwick::gui {

namespace {
using Key = std::pair<std::string, std::string>;

std::map<Key, std::string>& passwords() {
    static std::map<Key, std::string> typed;
    return typed;
}
}  // namespace

void rememberRunPassword(const std::string& host, const std::string& user,
                         const std::string& password) {
    // Adds the pair, or overwrites the password it had.
    passwords()[{host, user}] = password;
}

std::optional<std::string> runPassword(const std::string& host, const std::string& user) {
    const auto found = passwords().find({host, user});
    if (found == passwords().end()) {
        return std::nullopt;
    }
    return found->second;
}

void forgetRunPassword(const std::string& host, const std::string& user) {
    passwords().erase({host, user});
}

}  // namespace tarnwick::gui
