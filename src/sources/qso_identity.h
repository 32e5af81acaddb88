#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarnwick {

// The name a QSO's mode goes by: its SUBMODE when it has one ("FT4" for MFSK with FT4), its
// MODE otherwise; a sideband (SSB with USB or LSB) is SSB. In capitals.
std::string modeName(std::string_view mode, std::string_view submode);

// What makes two announcements one QSO: the same call, band, mode (by modeName) and start time
// to the minute (QSO_DATE and the hours and minutes of TIME_ON), in any case. `field` gives a
// field's value by its name in capitals ("" when missing).
std::string duplicateKey(const std::function<std::string_view(std::string_view)>& field);

// How a message names a QSO: "DL1ABC, 20 m, FT8" (call, band, mode by modeName); a part the QSO
// lacks is left out.
std::string qsoSummary(const std::function<std::string_view(std::string_view)>& field);

}  // namespace tarnwick
