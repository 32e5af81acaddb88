#include "web/published_files.h"

namespace tarnwick {

LogStatus writePublishedFiles(const std::filesystem::path& dir,
                              const std::filesystem::path& logFile) {
    // The index of prefixed calls belongs here too, made from the TXT files of `dir`.
    return writeStatusFile(dir, logFile);
}

std::vector<std::string> publishedFileNames() {
    return {kStatusFileName};
}

}  // namespace tarnwick
