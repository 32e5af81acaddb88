#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/progress.h"
#include "tests/support/temp_dir.h"

namespace tarnwick::test {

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
