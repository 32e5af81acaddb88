#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// ADIF's band ("20M", "70CM", "2190M") of a frequency in hertz, or "" outside every band.
std::string_view adifBandOfFrequency(std::uint64_t hertz);

// ADIF's band of a band as loggers name it by its frequency in megahertz ("14", "3.5", "1.8",
// "144", "10" for 30 m, "5" for 60 m): the band that holds the frequency, else the band that
// begins just above it (within a tenth of the frequency); "" when none does or the text is no
// decimal number.
std::string_view adifBandOfMegahertz(std::string_view megahertz);

// A frequency in hertz as ADIF's FREQ writes it, in megahertz with six decimals ("14.074000").
std::string adifMegahertz(std::uint64_t hertz);

// A decimal number of megahertz ("3.5", "14.0745") in hertz; nothing when the text is no such
// number or finer than a hertz.
std::optional<std::uint64_t> hertzOfMegahertz(std::string_view megahertz);

}  // namespace tarnwick
