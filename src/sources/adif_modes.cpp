#include "sources/adif_modes.h"

#include "sources/ascii_case.h"

namespace tarnwick {

namespace {

// ADIF's groups of modes with the sub-modes that loggers name on their own (each between
// blanks).
struct Group {
    std::string_view mode;
    std::string_view submodes;
};
constexpr Group kGroups[] = {
    {"MFSK",
     " FT4 Q65 JS8 FST4 FST4W JTMS MFSK4 MFSK8 MFSK11 MFSK16 MFSK22 MFSK31 MFSK32 MFSK64 "
     "MFSK128 "},
    {"PSK",
     " PSK31 PSK63 PSK63F PSK125 PSK250 PSK500 PSK1000 QPSK31 QPSK63 QPSK125 QPSK250 "
     "QPSK500 "},
    {"SSB", " USB LSB "},
    {"DIGITALVOICE", " C4FM DMR FREEDV M17 "},
};

}  // namespace

AdifMode adifModeOf(std::string_view name) {
    std::string mode = asciiCapitals(name);
    if (!mode.empty() && mode.find(' ') == std::string::npos) {
        for (const Group& group : kGroups) {
            if (group.submodes.find(' ' + mode + ' ') != std::string_view::npos) {
                return {std::string(group.mode), std::move(mode)};
            }
        }
    }
    return {std::move(mode), {}};
}

}  // namespace tarnwick
