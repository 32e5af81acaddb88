#pragma once

#include "conversion/progress.h"

namespace tarnwick::cli {

// The progress displays of tarnwick-cli: a bar on stderr while a command works, drawn only
// when stderr is a terminal; otherwise no display at all.
ProgressFactory terminalProgress();

}  // namespace tarnwick::cli
