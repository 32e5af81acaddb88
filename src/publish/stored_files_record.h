#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/file_io.h"

namespace tarnwick {

// What Tarnwick last stored successfully, kept beside "Tarnwick.ini": for each place on a server
// (scheme, host, port, user and remote directory), the SHA-256 of each file by its name. A
// changed-only upload stores only the files whose bytes differ from it. Beside them, for each
// local directory uploaded from, the SHA-256 of each of its files with the file's stamp (size
// and time of writing) when it was hashed: a file whose stamp is unchanged is not read again.
//
// The file is text: a line "[place]" opens a place's section, each line after it until the next
// section is "NAME DIGEST" (64 lower-case hexadecimal digits), or "NAME DIGEST SIZE MODIFIED"
// (decimal) in a local directory's. The place is "scheme://user@host:port/remote-dir" with every
// byte of the user and the remote directory but letters, digits and - . _ ~ / written as %XX, so
// that a place is one line without blanks; a local directory's is "file://" and the directory,
// written so. Lines of another form are dropped when the file is next written.
inline constexpr const char* kStoredFilesFileName = "StoredFiles.txt";

// The record of one place. It is read when made; every change is written to the file at once,
// replacing it atomically, and leaves the other places' sections as the file holds them then.
class StoredFilesRecord {
  public:
    // An empty `file`: a record kept in memory only.
    StoredFilesRecord(std::filesystem::path file, std::string place);

    // The place's name in the file, made from its parts.
    static std::string placeName(const std::string& scheme, const std::string& host, int port,
                                 const std::string& user, const std::string& remoteDir);
    // The place of a local directory's files (its path as the upload takes it).
    static std::string localPlaceName(const std::string& localDir);

    const std::string& place() const { return place_; }
    // The digest recorded for `name`; nullopt when none.
    std::optional<std::string> digestOf(const std::string& name) const;
    // The digest recorded for a local file with `stamp`; nullopt when none, or when it was
    // recorded with another stamp.
    std::optional<std::string> digestOf(const std::string& name, const FileStamp& stamp) const;

    // Each of these writes the file; std::runtime_error naming it when it cannot be written.
    void recordStored(const std::string& name, const std::string& digest);
    // Several files in one write: pairs of name and digest.
    void recordStored(const std::vector<std::pair<std::string, std::string>>& files);
    // Local files: name, digest and the file's stamp when it was hashed.
    struct LocalFile {
        std::string name;
        std::string digest;
        FileStamp stamp;
    };
    void recordHashed(const std::vector<LocalFile>& files);
    void forget(const std::string& name);  // the file's bytes on the server are no longer known
    void forgetAll();

    // What the file holds for one name.
    struct Entry {
        std::string digest;
        std::optional<FileStamp> stamp;  // a local file's
        bool operator==(const Entry&) const = default;
    };

  private:
    void save() const;

    std::filesystem::path file_;
    std::string place_;
    std::map<std::string, Entry> digests_;
};

}  // namespace tarnwick
