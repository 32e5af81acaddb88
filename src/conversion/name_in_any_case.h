#pragma once

#include <filesystem>

namespace tarnwick {

// The file in `path`'s folder whose name equals `path`'s name without regard to the case of
// the letters a-z, when exactly one does; an empty path when none or several do, or the folder
// cannot be listed. The folder part is taken as it is. For case-sensitive file systems, where
// a name typed in other capitals than the file's own finds nothing.
std::filesystem::path findNameInAnyCase(const std::filesystem::path& path);

}  // namespace tarnwick
