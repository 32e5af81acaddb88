#pragma once

#include "cli/command.h"
#include "publish/publish_schedule.h"
#include "publish/station_publish.h"

namespace tarnwick::cli {

// The variable that shortens the first pause before a failed publish is tried again (seconds,
// a fraction allowed; the longest pause is 60 times as long), for tests.
inline constexpr const char* kRetryPauseVariable = "TARNWICK_RETRY_SECONDS";
// The variable that sets how long the connection kept open between publishes may stay silent
// (seconds, a fraction allowed), for tests.
inline constexpr const char* kKeepAliveVariable = "TARNWICK_KEEPALIVE_SECONDS";

// `publish --watch`: publishes the station, then again each time its ADIF file has changed and
// settled, until a stop signal (exit 0) or a refused login or server identity (exit 2, with the
// upload log), on one connection kept open and alive between the publishes. One line on stdout
// per publish and per failure.
int runPublishWatch(StationPublishSettings settings, WatchTiming timing, Output& output);

}  // namespace tarnwick::cli
