/*
 * Looks up and replaces server fingerprints in a text file that is read anew on each call. Lookup
 * and replacement recognise a server's line through the same helper, so what gets replaced is just
 * what a lookup could have returned.
 */
#include "config/trusted_servers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_io.h"

namespace tarnwick {

namespace {

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The fingerprint of a line that names `server`; "" for any other line.
std::string fingerprintIn(const std::string& line, const std::string& server) {
    if (line.size() > server.size() + 1 && line.compare(0, server.size(), server) == 0 &&
        line[server.size()] == ' ') {
        return line.substr(server.size() + 1);
    }
    return "";
}

}  // namespace

std::optional<std::string> trustedFingerprint(const std::filesystem::path& file,
                                              const std::string& server) {
    for (const std::string& line : readLines(file)) {
        if (std::string fingerprint = fingerprintIn(line, server); !fingerprint.empty()) {
            return fingerprint;
        }
    }
    return std::nullopt;
}

void trustFingerprint(const std::filesystem::path& file, const std::string& server,
                      const std::string& fingerprint) {
    std::string bytes;
    for (const std::string& line : readLines(file)) {
        // Drops every line for this server, since lookup takes the first match and an older one
        // would hide the line appended below.
        if (fingerprintIn(line, server).empty()) {
            bytes += line + "\n";
        }
    }
    bytes += server + " " + fingerprint + "\n";
    if (!replaceFileContents(file, bytes)) {
        throw std::runtime_error("Cannot write " + utf8FromPath(file));
    }
}

}  // namespace tarnwick
