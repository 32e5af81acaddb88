#pragma once

#include <string>
#include <vector>

#include "conversion/progress.h"

namespace tarnwick::test {

// A progress display factory that records every call, one text per call: "new", "max 12",
// "caption Tworzę plik 0.TXT", "show", "pos 4", "update", "close".
ProgressFactory recordingProgress(std::vector<std::string>& calls);

}  // namespace tarnwick::test
