#pragma once

#include <filesystem>
#include <string>

namespace tarnwick {

// Replaces the contents of `path` with `bytes` (creating the file when missing) so that a reader
// sees either the old or the new contents, never a part: the bytes go to a new file beside it,
// reach the disk, and that file is renamed over the old one. The file keeps its permissions and,
// when it is a symbolic link, the link stays and its target is replaced. Where the folder cannot
// take a new file but the file itself can be written, it is rewritten in place. A file that may
// not be written is not replaced, nor one without any write permission bit (for root too). Returns
// false when the contents could not be stored.
bool replaceFileContents(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tarnwick
