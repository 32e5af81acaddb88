/*
 * Looks up a password in netrc text in two passes. The text is first cut into a flat list of
 * tokens, with quotes resolved and macros dropped, and that list is then walked entry by entry
 * until one fits the host and user. The lookup reads no file itself: netrcFile() gives the path,
 * and the caller passes the text.
 */
#include "cli/netrc.h"

#include <cctype>
#include <vector>

#include "publish/user_files.h"

namespace tarnwick::cli {

namespace {

// The tokens of a netrc text, without the bodies of macro definitions.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        std::string token;
        if (text[at] == '"') {
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                // A backslash inside quotes takes the next character as it is, so "a\"b c" gives
                // the single token a"b c.
                if (text[at] == '\\' && at + 1 < text.size()) {
                    ++at;
                }
                token += text[at];
            }
            // Steps over the closing quote; when it is missing, the position ends one past the
            // size, which still stops the loop.
            ++at;
        } else {
            while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) {
                token += text[at++];
            }
        }
        // Tested after the next token is read, so the macro's name is consumed too; neither it nor
        // "macdef" stays in the list.
        if (!out.empty() && out.back() == "macdef") {
            // The name, then the body up to an empty line.
            const auto end = text.find("\n\n", at);
            at = end == std::string::npos ? text.size() : end + 2;
            out.pop_back();
            continue;
        }
        out.push_back(token);
    }
    return out;
}

}  // namespace

std::filesystem::path netrcFile() {
#ifdef _WIN32
    return userHomeDir() / "_netrc";
#else
    return userHomeDir() / ".netrc";
#endif
}

std::optional<std::string> netrcPassword(const std::string& text, const std::string& host,
                                         const std::string& user) {
    const std::vector<std::string> t = tokens(text);
    for (std::size_t i = 0; i < t.size();) {
        const bool isDefault = t[i] == "default";
        if (!isDefault && !(t[i] == "machine" && i + 1 < t.size())) {
            ++i;
            continue;
        }
        const bool named = isDefault || t[i + 1] == host;
        // Moves past "default" (one token) or "machine HOST" (two). Entries for other hosts are
        // walked as well, to reach the next one.
        i += isDefault ? 1 : 2;
        std::optional<std::string> login;
        std::optional<std::string> password;
        // Each keyword takes its value along, so a password that reads "machine" does not start a
        // new entry.
        for (; i < t.size() && t[i] != "machine" && t[i] != "default"; ++i) {
            if (i + 1 < t.size() && t[i] == "login") {
                login = t[++i];
            } else if (i + 1 < t.size() && t[i] == "password") {
                password = t[++i];
            } else if (i + 1 < t.size() && t[i] == "account") {
                ++i;
            }
        }
        // An entry without a login fits any user; one without a password is passed over, and the
        // search goes on.
        if (named && password && (!login || *login == user)) {
            return password;
        }
    }
    return std::nullopt;
}

}  // namespace tarnwick::cli
