#pragma once

#include <vector>

#include "cli/command.h"
#include "publish/publish_schedule.h"
#include "publish/station_publish.h"
#include "sources/qso_reception.h"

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
// per publish and per failure. With `listen`'s sources (`--listen`), the QSOs that loggers send
// there are recorded in the ADIF file as they come, a line each, and published as a change of
// the file; a source that cannot be listened on ends it before the first publish (exit 2).
int runPublishWatch(StationPublishSettings settings, WatchTiming timing, Output& output,
                    const ListenSettings& listen = {});

}  // namespace tarnwick::cli
