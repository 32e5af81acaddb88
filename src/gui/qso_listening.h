#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "config/station_choices.h"
#include "sources/listen_source.h"
#include "sources/qso_reception.h"

namespace tarnwick::gui {

// The messages a station's source of QSOs listens for; nullopt for the ADIF file.
std::optional<DatagramFormat> datagramFormat(QsoSource source);

// The port a station's source listens on: its own, else the logger's usual one; 0 for the
// ADIF file.
std::uint16_t listenPort(const StationChoices& choices);

// What a station's automatic publishing listens to: nothing (no sources) for the ADIF file,
// else its port, on loopback or, with a network allowed, on every interface. Throws
// std::runtime_error naming the network when Stacje.ini holds one that is not a network.
ListenSettings stationListening(const StationChoices& choices);

// The source as the window names it ("WSJT-X / JTDX (UDP)").
QString qsoSourceName(QsoSource source);

// What the status bar says of something that came while listening.
QString receptionText(const ReceptionEvent& event);

}  // namespace tarnwick::gui
