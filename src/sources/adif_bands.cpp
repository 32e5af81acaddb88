#include "sources/adif_bands.h"

namespace tarnwick {

namespace {

struct Band {
    std::uint64_t lowest;  // hertz, both edges included
    std::uint64_t highest;
    std::string_view name;
};

constexpr std::uint64_t kHz = 1000;
constexpr std::uint64_t kMHz = 1000 * kHz;

// ADIF's band table, in the order of frequency.
constexpr Band kBands[] = {
    {135'700, 137'800, "2190M"},
    {472 * kHz, 479 * kHz, "630M"},
    {501 * kHz, 504 * kHz, "560M"},
    {1'800 * kHz, 2'000 * kHz, "160M"},
    {3'500 * kHz, 4'000 * kHz, "80M"},
    {5'060 * kHz, 5'450 * kHz, "60M"},
    {7'000 * kHz, 7'300 * kHz, "40M"},
    {10'100 * kHz, 10'150 * kHz, "30M"},
    {14'000 * kHz, 14'350 * kHz, "20M"},
    {18'068 * kHz, 18'168 * kHz, "17M"},
    {21'000 * kHz, 21'450 * kHz, "15M"},
    {24'890 * kHz, 24'990 * kHz, "12M"},
    {28'000 * kHz, 29'700 * kHz, "10M"},
    {40 * kMHz, 45 * kMHz, "8M"},
    {50 * kMHz, 54 * kMHz, "6M"},
    {54 * kMHz + 1, 69'900 * kHz, "5M"},
    {70 * kMHz, 71 * kMHz, "4M"},
    {144 * kMHz, 148 * kMHz, "2M"},
    {222 * kMHz, 225 * kMHz, "1.25M"},
    {420 * kMHz, 450 * kMHz, "70CM"},
    {902 * kMHz, 928 * kMHz, "33CM"},
    {1'240 * kMHz, 1'300 * kMHz, "23CM"},
    {2'300 * kMHz, 2'450 * kMHz, "13CM"},
    {3'300 * kMHz, 3'500 * kMHz, "9CM"},
    {5'650 * kMHz, 5'925 * kMHz, "6CM"},
    {10'000 * kMHz, 10'500 * kMHz, "3CM"},
    {24'000 * kMHz, 24'250 * kMHz, "1.25CM"},
    {47'000 * kMHz, 47'200 * kMHz, "6MM"},
    {75'500 * kMHz, 81'000 * kMHz, "4MM"},
    {119'980 * kMHz, 123'000 * kMHz, "2.5MM"},
    {134'000 * kMHz, 149'000 * kMHz, "2MM"},
    {241'000 * kMHz, 250'000 * kMHz, "1MM"},
    {300'000 * kMHz, 7'500'000 * kMHz, "SUBMM"},
};

}  // namespace

std::string_view adifBandOfFrequency(std::uint64_t hertz) {
    for (const Band& band : kBands) {
        if (hertz >= band.lowest && hertz <= band.highest) {
            return band.name;
        }
    }
    return {};
}

std::string_view adifBandOfMegahertz(std::string_view megahertz) {
    const std::optional<std::uint64_t> hertz = hertzOfMegahertz(megahertz);
    if (!hertz || *hertz == 0) {
        return {};
    }
    if (const std::string_view band = adifBandOfFrequency(*hertz); !band.empty()) {
        return band;
    }
    for (const Band& band : kBands) {
        if (band.lowest > *hertz) {
            return band.lowest - *hertz <= *hertz / 10 ? band.name : std::string_view();
        }
    }
    return {};
}

std::string adifMegahertz(std::uint64_t hertz) {
    std::string text = std::to_string(hertz / kMHz);
    const std::string fraction = std::to_string(hertz % kMHz);
    text += '.';
    text.append(6 - fraction.size(), '0');
    text += fraction;
    return text;
}

std::optional<std::uint64_t> hertzOfMegahertz(std::string_view megahertz) {
    const std::size_t point = megahertz.find('.');
    const std::string_view whole = megahertz.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : megahertz.substr(point + 1);
    // Up to a million megahertz (the top of ADIF's bands is 7.5 million: no band lies there
    // that a logger names so), to the hertz.
    if (whole.empty() || whole.size() > 7 || fraction.size() > 6 ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    std::uint64_t hertz = value * kMHz;
    std::uint64_t scale = kMHz;
    for (const char c : fraction) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        scale /= 10;
        hertz += static_cast<std::uint64_t>(c - '0') * scale;
    }
    return hertz;
}

}  // namespace tarnwick
