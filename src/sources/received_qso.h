#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// One field of an ADIF record: its name in capitals ("CALL", "APP_TARNWICK_N1MM_ID") and its
// value as the logger sent it (UTF-8 bytes, unchanged).
struct AdifField {
    std::string name;
    std::string value;

    bool operator==(const AdifField&) const = default;
};

// A QSO announced by a logger over the network, already put into ADIF's terms: the record that
// goes into the station's ADIF file, or the change to one that is there.
struct ReceivedQso {
    enum class Kind {
        Logged,    // a new QSO: `fields` is its whole record
        Replaced,  // an edited QSO (N1MM): `fields` is its new record, found by `key`
        Deleted,   // a deleted QSO (N1MM): the record found by `key` goes
    };
    Kind kind = Kind::Logged;
    std::vector<AdifField> fields;
    // How a Replaced or Deleted QSO finds its record in the file: the fields that must all hold
    // these values (N1MM's ID kept as APP_TARNWICK_N1MM_ID; without one, the older N1MM's
    // time stamp, call, contest number and station name). Empty for Logged.
    std::vector<AdifField> key;

    // The value of a field of `fields`, "" when it has none.
    std::string_view field(std::string_view name) const {
        for (const AdifField& f : fields) {
            if (f.name == name) {
                return f.value;
            }
        }
        return {};
    }
};

// What one datagram brought: the QSOs it announced (none for a message of another kind, which
// is read past), or why it could not be read (`error` non-empty; nothing of it is taken).
struct DecodedDatagram {
    std::vector<ReceivedQso> qsos;
    std::string error;
};

}  // namespace tarnwick
