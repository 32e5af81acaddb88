#include "sources/adif_datagram.h"

#include "sources/adif_reader.h"
#include "sources/messages.h"

namespace tarnwick {

DecodedDatagram decodeAdifDatagram(std::string_view bytes) {
    AdifRecords read = readAdifRecords(bytes);
    DecodedDatagram decoded;
    if (read.records.empty() && read.broken) {
        decoded.error = kAdifBrokenField;
        return decoded;
    }
    for (std::vector<AdifField>& record : read.records) {
        decoded.qsos.push_back({ReceivedQso::Kind::Logged, std::move(record), {}});
    }
    return decoded;
}

}  // namespace tarnwick
