#pragma once

// The user-facing texts of the search page's files (UTF-8).

namespace tarnwick {

// The title of a station's page made without one of its own, followed by the station's call.
inline constexpr const char* kStationPageTitle = "Log stacji ";

}  // namespace tarnwick
