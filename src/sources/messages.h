#pragma once

// The user-facing texts of the sources of QSOs (UTF-8): why a datagram could not be read, a
// port that cannot be listened on, the log file of the QSOs received. Texts with a part in
// between are given as their fixed parts, in the order they are joined.

namespace tarnwick {

// WSJT-X, JTDX and JS8Call's binary messages.
inline constexpr const char* kWsjtxBadMagic = "To nie jest komunikat WSJT-X (nieznany znacznik)";
// kWsjtxBadSchema number
inline constexpr const char* kWsjtxBadSchema = "Nieobsługiwana wersja schematu komunikatu WSJT-X: ";
inline constexpr const char* kWsjtxTruncated = "Komunikat WSJT-X jest ucięty";
inline constexpr const char* kWsjtxImpossibleLength =
    "Komunikat WSJT-X podaje niemożliwą długość pola";
inline constexpr const char* kWsjtxBadTime = "Komunikat WSJT-X podaje niemożliwą datę lub godzinę";
inline constexpr const char* kWsjtxTimeZone =
    "Komunikat WSJT-X podaje czas w strefie czasowej, której Tarnwick nie zna";
inline constexpr const char* kWsjtxNoTime = "Komunikat WSJT-X nie podaje czasu QSO";
inline constexpr const char* kWsjtxNoAdifRecord =
    "Komunikat WSJT-X „Logged ADIF” nie zawiera całego rekordu ADIF";

// Plain ADIF records.
inline constexpr const char* kAdifBrokenField =
    "Uszkodzone pole ADIF (ucięte lub niemożliwej długości)";

// N1MM Logger+'s XML broadcasts.
// kN1mmBadXml expat's reason kN1mmBadXmlLine line
inline constexpr const char* kN1mmBadXml = "Nieprawidłowy XML komunikatu N1MM: ";
inline constexpr const char* kN1mmBadXmlLine = ", wiersz ";
inline constexpr const char* kN1mmBadTimestamp =
    "Komunikat N1MM podaje niemożliwy czas QSO (timestamp)";
inline constexpr const char* kN1mmNoKey =
    "Komunikat N1MM o zmianie lub usunięciu QSO nie mówi, którego QSO dotyczy";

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

// What a QSO received did to the log file, before the QSO's summary ("DL1ABC, 20 m, FT8").
inline constexpr const char* kQsoReceived = "Odebrano QSO: ";
inline constexpr const char* kQsoRepeated = "Powtórzone QSO pominięte: ";
inline constexpr const char* kQsoChanged = "Zmieniono QSO: ";
inline constexpr const char* kQsoChangedAdded =
    "Zmieniono QSO, którego nie było w pliku (dopisane): ";
inline constexpr const char* kQsoDeleted = "Usunięto QSO: ";
inline constexpr const char* kQsoNotFound = "Nie ma w pliku zmienionego lub usuniętego QSO: ";

}  // namespace tarnwick
