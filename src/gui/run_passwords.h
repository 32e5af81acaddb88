#pragma once

#include <optional>
#include <string>

namespace tarnwick::gui {

// The FTP passwords typed during this run of the program, by server (host value) and user:
// held in memory only, never written anywhere, so that publishing asks once per run.
void rememberRunPassword(const std::string& host, const std::string& user,
                         const std::string& password);
std::optional<std::string> runPassword(const std::string& host, const std::string& user);
// The server refused it: it is asked again next time.
void forgetRunPassword(const std::string& host, const std::string& user);

}  // namespace tarnwick::gui
