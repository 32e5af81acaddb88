#pragma once

#include <filesystem>

namespace tarnwick::test {

// Makes `dir` the current directory for the life of the object and puts the previous one back
// on every way out, a failed assertion or an exception included.
class CurrentDir {
  public:
    explicit CurrentDir(const std::filesystem::path& dir);
    ~CurrentDir();
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace tarnwick::test
