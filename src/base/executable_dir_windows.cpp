/*
 * Asks Windows for the path of the running module, in a buffer doubled until the path fits, and
 * returns its folder.
 */
#include <windows.h>

#include <vector>

#include "base/executable_dir.h"

namespace tarnwick {

std::filesystem::path executableDir() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::filesystem::current_path();
        }
        // Equality means that the path was cut short, so it takes another round.
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace tarnwick
