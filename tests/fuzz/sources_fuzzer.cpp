// libFuzzer target: any bytes as a datagram to each of the decoders of the loggers' network
// messages (WSJT-X's binary messages, plain ADIF, N1MM Logger+'s XML). None may crash; each
// gives either an error and no QSO, or QSOs of well-formed fields: names in capitals of ADIF's
// letters, values not empty, a key exactly for an edit or a delete.
#include <cstdint>
#include <string_view>

#include "sources/adif_datagram.h"
#include "sources/n1mm_message.h"
#include "sources/wsjtx_message.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace tarnwick;
using test::require;

bool isFieldName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

void check(const DecodedDatagram& decoded) {
    require(decoded.error.empty() || decoded.qsos.empty(), "QSOs beside an error");
    for (const ReceivedQso& qso : decoded.qsos) {
        require(qso.kind == ReceivedQso::Kind::Logged ? qso.key.empty() : !qso.key.empty(), "key");
        require(qso.kind == ReceivedQso::Kind::Deleted || !qso.fields.empty(), "empty record");
        for (const AdifField& field : qso.fields) {
            require(isFieldName(field.name), "field name");
            require(!field.value.empty(), "empty field");
        }
        for (const AdifField& field : qso.key) {
            require(isFieldName(field.name), "key name");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(decodeWsjtxMessage(bytes));
    check(decodeAdifDatagram(bytes));
    check(decodeN1mmMessage(bytes));
    return 0;
}
