#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// A mode in ADIF's terms: MODE, and SUBMODE where the mode is a sub-mode of a group ("" when
// it is not).
struct AdifMode {
    std::string mode;
    std::string submode;

    bool operator==(const AdifMode&) const = default;
};

// ADIF's MODE and SUBMODE of a mode as a logger names it, in any case: a sub-mode of a group
// ("FT4", "Q65", "JS8", "FST4", "PSK31", "USB", "C4FM" ...) under its group (MFSK, PSK, SSB,
// DIGITALVOICE ...), every other name in capitals as ADIF's MODE.
AdifMode adifModeOf(std::string_view name);

}  // namespace tarnwick
