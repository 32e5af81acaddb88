#pragma once

#include <string_view>

#include "sources/received_qso.h"

namespace tarnwick {

// A datagram of plain ADIF text (WSJT-X's "secondary UDP server", other loggers' ADIF
// broadcasts): one or more records, each ending in <EOR>, maybe after a header ending in <EOH>.
// Each record is a Logged QSO. Text that is no record is read past; a datagram with no whole
// record is an error only when it holds a field that cannot be read.
DecodedDatagram decodeAdifDatagram(std::string_view bytes);

}  // namespace tarnwick
