#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "web/status_file.h"

namespace tarnwick {

// The files that a publish makes beside the 36 TXT files from the LOG file it has just
// created, for the search page: the index of prefixed calls prefiksy.txt and the status file
// stan.json. The one place that makes them, for tarnwick-cli's publish, its watch and the window
// program alike. Returns the log's state.
// Throws std::runtime_error naming the file that could not be read or written.
LogStatus writePublishedFiles(const std::filesystem::path& dir,
                              const std::filesystem::path& logFile);

// Their names, in the order they are stored after the TXT files and the search page.
std::vector<std::string> publishedFileNames();

}  // namespace tarnwick
