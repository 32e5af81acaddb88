#pragma once

// The user-facing texts of the sources of QSOs (UTF-8). Texts with a part in between are given
// as their fixed parts, in the order they are joined.

namespace tarnwick {

// A port that cannot be listened on:
//  kCannotListen endpoint " (" source ")" ": " why [kPortTaken kPortTakenBy<format>]
inline constexpr const char* kCannotListen = "Nie można nasłuchiwać na ";
inline constexpr const char* kPortTaken =
    " - port zajęty przez inny program, który nie dzieli go z innymi (zapewne ";
inline constexpr const char* kPortTakenByWsjtx =
    "inny program odbierający komunikaty WSJT-X lub JTDX, albo drugi Tarnwick)";
inline constexpr const char* kPortTakenByAdif =
    "inny program odbierający rekordy ADIF z sieci, albo drugi Tarnwick)";
inline constexpr const char* kPortTakenByN1mm =
    "inny program odbierający komunikaty N1MM Logger+, albo drugi Tarnwick)";

// The log file of the QSOs received.
inline constexpr const char* kAdifHeaderText = "Log Tarnwick: QSO odebrane z sieci";
inline constexpr const char* kCannotReadLog = "Nie można odczytać pliku ADIF ";
inline constexpr const char* kCannotWriteLog = "Nie można zapisać pliku ADIF ";

}  // namespace tarnwick
