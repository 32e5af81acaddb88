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
    key += '\n';
    key += inCapitals(field("BAND"));
    key += '\n';
    key += modeName(field("MODE"), field("SUBMODE"));
    key += '\n';
    key += field("QSO_DATE");
    key += '\n';
    key += field("TIME_ON").substr(0, 4);
    return key;
}

}  // namespace tarnwick
