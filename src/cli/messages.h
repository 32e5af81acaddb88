#pragma once

// The user-facing texts of tarnwick-cli's commands (UTF-8), beside those of the libraries it
// runs. Texts with a part in between are given here as their fixed parts, in the order they are
// joined. The usage texts (--help) and the usage errors are English and stay with the commands.

namespace tarnwick::cli {

// publish, refusing a station slot without ADIF path or local directory:
//  kSlotLacks slot kSlotLacksWhat what kSlotLacksInFile file kSlotLacksSection section
//  kSlotLacksKey key kSlotLacksEnd
inline constexpr const char* kSlotLacks = "Stacja ";
inline constexpr const char* kSlotLacksWhat = " nie ma ";
inline constexpr const char* kSlotLacksInFile = " w pliku ";
inline constexpr const char* kSlotLacksSection = " (sekcja \"";
inline constexpr const char* kSlotLacksKey = "\", klucz ";
inline constexpr const char* kSlotLacksEnd = ")";
inline constexpr const char* kMissingAdifPath = "ścieżki pliku ADIF";
inline constexpr const char* kMissingLocalDir = "katalogu lokalnego";

// publish --search-page, making the page that the local directory lacked: kSearchPageMade path
inline constexpr const char* kSearchPageMade = "Utworzono stronę wyszukiwarki ";

// trust
//  not the given fingerprint: kTrustServer server kTrustHasFingerprint fingerprint
//  kTrustNotGiven given kTrustNotRemembered
inline constexpr const char* kTrustServer = "Serwer ";
inline constexpr const char* kTrustHasFingerprint = " ma odcisk klucza ";
inline constexpr const char* kTrustNotGiven = ", nie podany ";
inline constexpr const char* kTrustNotRemembered = " - nie zapamiętany";
inline constexpr const char* kTrustNoTerminal =
    "Nie zapamiętany: brak terminala, by zapytać; podaj --fingerprint";
//  the question: kTrustAsk server kTrustAskFingerprint fingerprint kTrustAskEnd
inline constexpr const char* kTrustAsk = "Zaufać serwerowi ";
inline constexpr const char* kTrustAskFingerprint = " o odcisku klucza ";
inline constexpr const char* kTrustAskEnd = "? (tak/nie): ";
// The answers taken as a yes.
inline constexpr const char* kTrustYes[] = {"t", "T", "tak", "Tak", "TAK", "y", "Y", "yes"};
inline constexpr const char* kTrustRefused = "Nie zapamiętany";
inline constexpr const char* kTrustRemembered = "Zapamiętany w ";  // file

// Secrets asked on the terminal.
inline constexpr const char* kAskKeyPassphrase = "Hasło klucza SSH: ";
inline constexpr const char* kAskPassword = "Hasło serwera FTP: ";
//  no password: kNoPassword variable kNoPasswordFile netrc kNoPasswordMachine host
//  kNoPasswordLogin user kNoPasswordEnd
inline constexpr const char* kNoPassword = "Brak hasła FTP: nie podaje go zmienna ";
inline constexpr const char* kNoPasswordFile = " ani plik ";
inline constexpr const char* kNoPasswordMachine = " (machine ";
inline constexpr const char* kNoPasswordLogin = " login ";
inline constexpr const char* kNoPasswordEnd =
    " password ...), a wejście nie jest terminalem, by o nie zapytać";

// The lines of a watch, after their time stamps.
//  published: kPublished qsos kPublishedFiles stored kPublishedOf 36 [kPublishedMore name
//  [kPublishedNext name ...]] kPublishedNext duration [kPublishedWithoutRename]
inline constexpr const char* kPublished = " Opublikowano: ";
inline constexpr const char* kPublishedFiles = " QSO, wysłane pliki: ";
inline constexpr const char* kPublishedOf = " z ";
inline constexpr const char* kPublishedMore = " + ";
inline constexpr const char* kPublishedNext = ", ";
inline constexpr const char* kPublishedWithoutRename =
    " (serwer nie zmienia nazw plików: wysłane wprost pod właściwymi nazwami)";
//  failed: what [" " file] ": " error [kFailedStoredBefore count ")"] kRetryAt time kRetryIn
//  seconds ")" [kRetryOrChange]
inline constexpr const char* kFailedAdifMissing = " Brak pliku ADIF";
inline constexpr const char* kFailedLocalFiles = " Błąd tworzenia plików";
inline constexpr const char* kFailedUpload = " Błąd wysyłki";
inline constexpr const char* kFailedStoredBefore = " (wysłane przedtem: ";
inline constexpr const char* kRetryAt = "; ponowna próba o ";
inline constexpr const char* kRetryIn = " (za ";
inline constexpr const char* kRetryOrChange = " lub po zmianie pliku";
//  the end: kWatchEnded [kWatchRefused kWatchRefusedLogin | kWatchRefusedConnection]
inline constexpr const char* kWatchEnded = " Koniec obserwacji";
inline constexpr const char* kWatchRefused = ": serwer odrzucił ";
inline constexpr const char* kWatchRefusedLogin = "logowanie";
inline constexpr const char* kWatchRefusedConnection = "połączenie";

// The lines of a watch that listens, after their time stamps: what came, and the QSO's summary
// ("DL1ABC, 20 m, FT8").
//  kQsoNotWritten record ": " error
inline constexpr const char* kQsoNotWritten = " Nie zapisano QSO ";
//  kDatagramRefused address:port ": " why
inline constexpr const char* kDatagramRefused = " Odrzucony datagram z ";
inline constexpr const char* kSenderNotAllowed =
    "nadawca spoza dozwolonej sieci (dopuść go opcją --allow)";
//  kDatagramsPassedOver count kDatagramsPassedOverFrom address
inline constexpr const char* kDatagramsPassedOver = " Pominięto ";
inline constexpr const char* kDatagramsPassedOverFrom = " nieczytelnych komunikatów z ";

}  // namespace tarnwick::cli
