#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace tarnwick::test {

// A fresh folder under the system's temporary folder for one test, removed with everything in
// it afterwards (also what a test made unwritable).
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The bytes of a file; a file that cannot be read is an error, not an empty text.
std::string readBytes(const std::filesystem::path& file);

// Writes a file from the start (created or replaced); throws when it cannot.
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// The names of the entries of `dir` (UTF-8), as the file system keeps them.
std::set<std::string> entryNamesIn(const std::filesystem::path& dir);

// True when the tests run with the rights of root, whom file modes do not stop (under Wine, a
// root user whom the read-only attribute does not stop).
bool runningAsRoot();

}  // namespace tarnwick::test
