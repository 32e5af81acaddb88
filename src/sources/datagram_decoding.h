#pragma once

#include <string_view>

#include "sources/listen_source.h"
#include "sources/received_qso.h"

namespace tarnwick {

// One datagram of a source read by the decoder of its format.
DecodedDatagram decodeDatagram(DatagramFormat format, std::string_view bytes);

}  // namespace tarnwick
