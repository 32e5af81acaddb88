#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tarnwick {

// One record of an ADIF text as it stands in the bytes: from its first field's "<" to the end
// of its "<EOR>", with its fields' names (as written) and values.
struct ScannedRecord {
    struct Field {
        std::string_view name;
        std::string_view value;
    };
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<Field> fields;

    // The value of the first field of that name in any case; "" when there is none.
    std::string_view field(std::string_view name) const;
};

// Calls `found` for each complete record of an ADIF text, in order; the header (what comes
// before "<EOH>"), text between records and a record without its "<EOR>" at the end are passed
// over. A field's length counts bytes.
void scanAdifRecords(std::string_view bytes,
                     const std::function<void(const ScannedRecord&)>& found);

// Whether two ADIF names or values are the same in any case of the ASCII letters.
bool sameInAnyCase(std::string_view a, std::string_view b);

}  // namespace tarnwick
