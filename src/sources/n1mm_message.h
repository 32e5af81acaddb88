#pragma once

#include <string_view>

#include "sources/received_qso.h"

namespace tarnwick {

// Tarnwick's own ADIF fields in the records of N1MM Logger+'s QSOs, by which a later edit or
// delete finds them: N1MM's ID of the QSO (a GUID), and, from an older N1MM that sends no ID,
// the contest number and the station's name.
inline constexpr std::string_view kN1mmIdField = "APP_TARNWICK_N1MM_ID";
inline constexpr std::string_view kN1mmContestField = "APP_TARNWICK_N1MM_CONTESTNR";
inline constexpr std::string_view kN1mmStationField = "APP_TARNWICK_N1MM_STATION";

// One of N1MM Logger+'s XML broadcasts: contactinfo (a Logged QSO), contactreplace (Replaced)
// or contactdelete (Deleted), in ADIF's terms; every other root element (RadioInfo, AppInfo,
// spot ...) is read past. An edit or delete is keyed by N1MM's ID, or without one by the time
// stamp, call (the old ones where the message gives them), contest number and station name.
// XML that is not well formed, and a contact of no readable time stamp, are errors.
DecodedDatagram decodeN1mmMessage(std::string_view bytes);

}  // namespace tarnwick
