/*
 * Gives a QSO two texts: a key to compare it by and a summary to show. Both read the fields
 * through a callback, so one rule serves received QSOs and records scanned from the log, and both
 * take the mode from modeName.
 */
#include "sources/qso_identity.h"

#include "sources/adif_scan.h"

namespace tarnwick {

namespace {

std::string inCapitals(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

}  // namespace

std::string modeName(std::string_view mode, std::string_view submode) {
    return inCapitals(submode.empty() || sameInAnyCase(mode, "SSB") ? mode : submode);
}

std::string duplicateKey(const std::function<std::string_view(std::string_view)>& field) {
    std::string key = inCapitals(field("CALL"));
    // The line feed keeps neighbouring fields from running together into the same key.
    key += '\n';
    key += inCapitals(field("BAND"));
    key += '\n';
    key += modeName(field("MODE"), field("SUBMODE"));
    key += '\n';
    key += field("QSO_DATE");
    key += '\n';
    // "164338" and "1643" both give "1643"; a shorter or empty time is taken as it is.
    key += field("TIME_ON").substr(0, 4);
    return key;
}

std::string qsoSummary(const std::function<std::string_view(std::string_view)>& field) {
    // "20M" as "20 m", "70CM" as "70 cm".
    std::string band;
    for (const char c : field("BAND")) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Letters are stored in lower case, so one at the end means that the unit has begun, and
        // only its first letter gets a space.
        if (letter && !band.empty() && !(band.back() >= 'a' && band.back() <= 'z')) {
            band += ' ';
        }
        band += letter ? static_cast<char>(c | 0x20) : c;
    }
    std::string summary;
    for (const std::string& part :
         {inCapitals(field("CALL")), band, modeName(field("MODE"), field("SUBMODE"))}) {
        if (!part.empty()) {
            summary += (summary.empty() ? "" : ", ") + part;
        }
    }
    return summary;
}

}  // namespace tarnwick
