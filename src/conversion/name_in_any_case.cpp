/*
 * Lists the folder once and compares names in capitals, giving up at a second match so that
 * listing order never decides between two files.
 */
#include "conversion/name_in_any_case.h"

#include <string>

#include "conversion/log_formats.h"

namespace tarnwick {

std::filesystem::path findNameInAnyCase(const std::filesystem::path& path) {
    // A bare name has an empty parent path, so "." is listed in its place; the result then stays
    // bare too.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string wanted = toCapitals(path.filename().string());
    std::filesystem::path found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (toCapitals(entry->path().filename().string()) != wanted) {
            continue;
        }
        if (!found.empty()) {
            return {};  // several names match
        }
        found =
            path.has_parent_path() ? folder / entry->path().filename() : entry->path().filename();
    }
    // A listing that fails part-way discards its match, as the unread rest could hold another.
    return error ? std::filesystem::path() : found;
}

}  // namespace tarnwick
