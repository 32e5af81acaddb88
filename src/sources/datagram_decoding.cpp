/*
 * Hands a datagram's bytes to the decoder of its source's format and returns that decoder's result
 * unchanged; a value outside the enum gives a default DecodedDatagram.
 */
#include "sources/datagram_decoding.h"

#include "sources/adif_datagram.h"
#include "sources/n1mm_message.h"
#include "sources/wsjtx_message.h"

namespace tarnwick {

DecodedDatagram decodeDatagram(DatagramFormat format, std::string_view bytes) {
    switch (format) {
        case DatagramFormat::Wsjtx:
            return decodeWsjtxMessage(bytes);
        case DatagramFormat::Adif:
            return decodeAdifDatagram(bytes);
        case DatagramFormat::N1mm:
            return decodeN1mmMessage(bytes);
    }
    return {};
}

}  // namespace tarnwick
