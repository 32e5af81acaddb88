#pragma once

#include <string_view>
#include <vector>

#include "sources/received_qso.h"

namespace tarnwick {

// The records of an ADIF text, as far as it could be read.
struct AdifRecords {
    // Each record that ended in <EOR>, its fields in the order read (names in capitals; a field
    // of no value, and a field named a second time in one record, left out). A header ending in
    // <EOH> is no record; text between fields is read past.
    std::vector<std::vector<AdifField>> records;
    // Whether reading stopped at a field that cannot be read: a length that is no number, of
    // more than six digits or running past the end of the text, a field's tag cut off. The text
    // after it is not read (the records before it are whole).
    bool broken = false;
};

// Reads ADIF text: fields <NAME:LENGTH> or <NAME:LENGTH:TYPE>, LENGTH bytes of value after the
// tag; tag names in any case.
AdifRecords readAdifRecords(std::string_view text);

}  // namespace tarnwick
