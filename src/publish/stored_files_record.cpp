#include "publish/stored_files_record.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "base/messages.h"

namespace tarnwick {

namespace {

constexpr std::size_t kDigestLength = 64;

std::string escaped(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            result += c;
        } else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            result += c;
        } else {
            result += '%';
            result += kDigits[byte >> 4];
            result += kDigits[byte & 0xF];
        }
    }
    return result;
}

bool isDigest(const std::string& text) {
    if (text.size() != kDigestLength) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The file's sections in their order, each with its lines of the form "NAME DIGEST".
using Sections = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

Sections readSections(const std::filesystem::path& file) {
    Sections sections;
    if (!isExistingFile(file)) {
        return sections;
    }
    std::istringstream in(readWholeFile(file));
    std::map<std::string, std::string>* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            sections.emplace_back(line.substr(1, line.size() - 2),
                                  std::map<std::string, std::string>{});
            current = &sections.back().second;
            continue;
        }
        const std::size_t blank = line.find(' ');
        if (current != nullptr && blank != std::string::npos && blank > 0 &&
            isDigest(line.substr(blank + 1))) {
            (*current)[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }
    return sections;
}

}  // namespace

StoredFilesRecord::StoredFilesRecord(std::filesystem::path file, std::string place)
    : file_(std::move(file)), place_(std::move(place)) {
    for (auto& [name, digests] : readSections(file_)) {
        if (name == place_) {
            digests_ = std::move(digests);
        }
    }
}

std::string StoredFilesRecord::placeName(const std::string& scheme, const std::string& host,
                                         int port, const std::string& user,
                                         const std::string& remoteDir) {
    std::string dir = escaped(remoteDir);
    if (dir.empty() || dir.front() != '/') {
        dir.insert(dir.begin(), '/');  // a directory relative to the login's own
        dir.insert(dir.begin(), '~');
    }
    return scheme + "://" + escaped(user) + "@" + escaped(host) + ":" + std::to_string(port) + dir;
}

std::optional<std::string> StoredFilesRecord::digestOf(const std::string& name) const {
    const auto found = digests_.find(name);
    if (found == digests_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void StoredFilesRecord::recordStored(const std::string& name, const std::string& digest) {
    digests_[name] = digest;
    save();
}

void StoredFilesRecord::recordStored(
    const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, digest] : files) {
        digests_[name] = digest;
    }
    save();
}

void StoredFilesRecord::forget(const std::string& name) {
    if (digests_.erase(name) > 0) {
        save();
    }
}

void StoredFilesRecord::forgetAll() {
    digests_.clear();
    save();
}

void StoredFilesRecord::save() const {
    if (file_.empty()) {
        return;
    }
    Sections sections = readSections(file_);
    bool placed = false;
    for (auto& [name, digests] : sections) {
        if (name == place_) {
            digests = digests_;
            placed = true;
        }
    }
    if (!placed) {
        sections.emplace_back(place_, digests_);
    }
    std::string text;
    for (const auto& [name, digests] : sections) {
        if (digests.empty()) {
            continue;
        }
        text += "[" + name + "]\n";
        for (const auto& [file, digest] : digests) {
            text += file + " " + digest + "\n";
        }
    }
    if (!replaceFileContents(file_, text)) {
        throw std::runtime_error(kCannotWriteFile + utf8FromPath(file_));
    }
}

}  // namespace tarnwick
