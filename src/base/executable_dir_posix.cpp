/*
 * Takes the running program's folder from the /proc/self/exe link, or the current directory when
 * the link cannot be read.
 */
#include <system_error>

#include "base/executable_dir.h"

namespace tarnwick {

std::filesystem::path executableDir() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path();
    }
    return exe.parent_path();
}

}  // namespace tarnwick
