/*
 * Makes the prefix index first and the status file second, so a failed index leaves the status
 * file as it was.
 */
#include "web/published_files.h"

#include "web/prefix_index.h"

namespace tarnwick {

LogStatus writePublishedFiles(const std::filesystem::path& dir,
                              const std::filesystem::path& logFile) {
    writePrefixIndex(dir);
    return writeStatusFile(dir, logFile);
}

std::vector<std::string> publishedFileNames() {
    return {kPrefixIndexFileName, kStatusFileName};
}

}  // namespace tarnwick
