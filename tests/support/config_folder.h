#pragma once

#include "tests/support/temp_dir.h"

namespace tarnwick::test {

// The programs keep "Tarnwick.ini" (configDir()) in a fresh temporary folder for as long as
// this lives.
class ConfigFolder {
  public:
    ConfigFolder();
    ~ConfigFolder();
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

  private:
    TempDir dir_;
};

}  // namespace tarnwick::test
