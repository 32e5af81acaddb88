#pragma once

#include <string_view>

#include "sources/received_qso.h"

namespace tarnwick {

// One of the binary messages that WSJT-X, JTDX and JS8Call send to their UDP server (Qt's
// QDataStream, big-endian, magic 0xadbccbda, schema 2 or 3). "QSO Logged" (type 5) becomes a
// Logged QSO in ADIF's terms, "Logged ADIF" (type 12) a Logged QSO for each record of its ADIF
// text; every other type is read past. A wrong magic or schema, a message cut short, a length
// that cannot be or a time that cannot be is an error.
DecodedDatagram decodeWsjtxMessage(std::string_view bytes);

}  // namespace tarnwick
