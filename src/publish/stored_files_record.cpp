/*
 * Keeps digests of files in a sectioned text file and answers whether a name, or a name with a
 * given stamp, has one. Construction parses the file and keeps one place's section in memory;
 * lookups read that copy alone. The record and forget methods change the copy first and then call
 * save, which parses the file again and swaps in this place's section. That second reading lets
 * two records on one file, such as a server's and a local directory's during one upload, write in
 * turn without undoing each other.
 */
#include "publish/stored_files_record.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "base/messages.h"

namespace tarnwick {

namespace {

constexpr std::size_t kDigestLength = 64;

// Works byte by byte, so a blank becomes %20 and a two-byte UTF-8 letter two %XX groups. Brackets,
// line breaks and the percent sign are escaped too, which keeps a section header intact and two
// different texts distinct.
std::string escaped(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    for (const char c : text) {
        // isalnum needs a non-negative value, and the 0x80 limit keeps a locale's own letters from
        // passing unescaped.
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

// The file's sections in their order, each with its lines.
using Entries = std::map<std::string, StoredFilesRecord::Entry>;
using Sections = std::vector<std::pair<std::string, Entries>>;

// A decimal number of the stamp; nullopt when the text is none.
template <typename Number>
std::optional<Number> numberOf(const std::string& text) {
    // The length limit counts a minus sign as well.
    if (text.empty() || text.size() > 19) {
        return std::nullopt;
    }
    Number number = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A minus passes only in front, with something after it, and for a signed type; elsewhere
        // it fails the digit test below. For "-12" the loop skips the sign and builds 1, then 12,
        // and the return negates it.
        if (text[i] == '-' && i == 0 && text.size() > 1 && std::is_signed_v<Number>) {
            continue;
        }
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        number = number * 10 + (text[i] - '0');
    }
    return text.front() == '-' ? Number(0) - number : number;
}

// "NAME DIGEST" or "NAME DIGEST SIZE MODIFIED".
std::optional<std::pair<std::string, StoredFilesRecord::Entry>> entryOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    // Comparing the line with its words joined by single blanks rejects leading, doubled or
    // trailing blanks and tabs, which the stream extraction would have skipped silently.
    if ((words.size() != 2 && words.size() != 4) || !isDigest(words[1]) ||
        line != words[0] + " " + words[1] +
                    (words.size() == 4 ? " " + words[2] + " " + words[3] : "")) {
        return std::nullopt;
    }
    StoredFilesRecord::Entry entry{words[1], std::nullopt};
    if (words.size() == 4) {
        const auto size = numberOf<std::uint64_t>(words[2]);
        const auto modified = numberOf<std::int64_t>(words[3]);
        // One bad number drops the whole entry, digest included, so the file counts as unrecorded.
        if (!size || !modified) {
            return std::nullopt;
        }
        entry.stamp = FileStamp{*size, *modified};
    }
    return std::pair(words[0], entry);
}

Sections readSections(const std::filesystem::path& file) {
    Sections sections;
    // A file that does not exist yet reads as no sections, which is the state before the first
    // save.
    if (!isExistingFile(file)) {
        return sections;
    }
    std::istringstream in(readWholeFile(file));
    Entries* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        // Accepts lines that end in CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            sections.emplace_back(line.substr(1, line.size() - 2), Entries{});
            // Adding a section may move the earlier ones in memory, so the pointer is taken anew
            // after each addition.
            current = &sections.back().second;
            continue;
        }
        // Lines ahead of the first header belong to no place and are skipped; a name repeated
        // within a section keeps its last entry.
        if (current != nullptr) {
            if (auto entry = entryOf(line)) {
                (*current)[entry->first] = std::move(entry->second);
            }
        }
    }
    return sections;
}

}  // namespace

StoredFilesRecord::StoredFilesRecord(std::filesystem::path file, std::string place)
    : file_(std::move(file)), place_(std::move(place)) {
    for (auto& [name, digests] : readSections(file_)) {
        // If the place has several sections, the last one wins.
        if (name == place_) {
            digests_ = std::move(digests);
        }
    }
}

std::string StoredFilesRecord::placeName(const std::string& scheme, const std::string& host,
                                         int port, const std::string& user,
                                         const std::string& remoteDir) {
    std::string dir = escaped(remoteDir);
    // "/log" stays as it is, "log" becomes "~/log" and an empty directory "~/", so relative and
    // absolute directories get different places.
    if (dir.empty() || dir.front() != '/') {
        dir.insert(dir.begin(), '/');  // a directory relative to the login's own
        dir.insert(dir.begin(), '~');
    }
    return scheme + "://" + escaped(user) + "@" + escaped(host) + ":" + std::to_string(port) + dir;
}

std::string StoredFilesRecord::localPlaceName(const std::string& localDir) {
    return "file://" + escaped(localDir);
}

std::optional<std::string> StoredFilesRecord::digestOf(const std::string& name) const {
    const auto found = digests_.find(name);
    if (found == digests_.end()) {
        return std::nullopt;
    }
    return found->second.digest;
}

std::optional<std::string> StoredFilesRecord::digestOf(const std::string& name,
                                                       const FileStamp& stamp) const {
    const auto found = digests_.find(name);
    // An entry recorded without a stamp never equals a given one, so it yields nullopt here though
    // the other overload returns its digest.
    if (found == digests_.end() || found->second.stamp != stamp) {
        return std::nullopt;
    }
    return found->second.digest;
}

void StoredFilesRecord::recordStored(const std::string& name, const std::string& digest) {
    // Replaces the whole entry, dropping any stamp it had.
    digests_[name] = {digest, std::nullopt};
    save();
}

void StoredFilesRecord::recordStored(
    const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, digest] : files) {
        digests_[name] = {digest, std::nullopt};
    }
    save();
}

void StoredFilesRecord::recordHashed(const std::vector<LocalFile>& files) {
    for (const LocalFile& file : files) {
        digests_[file.name] = {file.digest, file.stamp};
    }
    save();
}

void StoredFilesRecord::forget(const std::string& name) {
    // An unknown name causes no write.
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
    // Read again rather than remembered, since another record may have written its section
    // meanwhile.
    Sections sections = readSections(file_);
    bool placed = false;
    for (auto& [name, digests] : sections) {
        if (name == place_) {
            digests = digests_;
            placed = true;
        }
    }
    if (!placed) {
        // A place new to the file goes to the end; the others keep their order.
        sections.emplace_back(place_, digests_);
    }
    std::string text;
    for (const auto& [name, digests] : sections) {
        // A place without entries loses its header too, which is how forgetAll removes a section.
        if (digests.empty()) {
            continue;
        }
        text += "[" + name + "]\n";
        for (const auto& [file, entry] : digests) {
            text += file + " " + entry.digest;
            if (entry.stamp) {
                text += " " + std::to_string(entry.stamp->size) + " " +
                        std::to_string(entry.stamp->modified);
            }
            text += "\n";
        }
    }
    // When this throws, the change stays in memory and goes out with the next save that succeeds.
    if (!replaceFileContents(file_, text)) {
        throw std::runtime_error(kCannotWriteFile + utf8FromPath(file_));
    }
}

}  // namespace tarnwick
