/*
 * Finds the folder of the running program by asking the system for the executable's path and
 * dropping its last part; when the system gives no path, the current directory stands in.
 */
#include "base/executable_dir.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace tarnwick {

std::filesystem::path executableDir() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::filesystem::current_path();
        }
        // A path cut short returns a length equal to the buffer size, so only a smaller length
        // means a complete path; otherwise the buffer doubles and the call is made again.
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path();
    }
    return exe.parent_path();
#endif
}

}  // namespace tarnwick
