#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/progress.h"

namespace tarnwick::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// Makes the current directory `dir` for the life of the object.
class CurrentDir {
  public:
    explicit CurrentDir(const std::filesystem::path& dir);
    ~CurrentDir();

  private:
    std::filesystem::path previous_;
};

// True when the tests run with the rights of root, whom file modes do not stop.
bool runningAsRoot();

// A progress display factory that records every call, one text per call: "new", "max 12",
// "caption Tworzę plik 0.TXT", "show", "pos 4", "update", "close".
ProgressFactory recordingProgress(std::vector<std::string>& calls);

}  // namespace tarnwick::test
