/*
 * Points the config folder at dir_'s path, and at an empty path on destruction.
 */
#include "tests/support/config_folder.h"

#include "config/config_dir.h"

namespace tarnwick::test {

ConfigFolder::ConfigFolder() {
    setConfigDir(dir_.path());
}

ConfigFolder::~ConfigFolder() {
    setConfigDir({});
}

}  // namespace tarnwick::test
