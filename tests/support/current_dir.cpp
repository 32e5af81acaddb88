#include "tests/support/current_dir.h"

#include <system_error>

namespace tarnwick::test {

CurrentDir::CurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

CurrentDir::~CurrentDir() {
    std::error_code ignored;  // a destructor must not throw; the previous folder still exists
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace tarnwick::test
