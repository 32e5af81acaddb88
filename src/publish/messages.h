#pragma once

// The user-facing texts of the upload (UTF-8): notices, and the event texts of the upload log
// (each written after the line's time stamp). Texts with a part in between are given here as
// their fixed parts, in the order they are joined.

namespace tarnwick {

// Notices.
inline constexpr const char* kUploadFieldsMissing =
    "Uzupełnij pola wymagane do wysyłki na FTP-a!!!!";
inline constexpr const char* kNoTxtFilesToUpload =
    "W katalogu lokalnym brak plików *.TXT do wysyłki !!!!";
inline constexpr const char* kLocalDirectoryCleared =
    "Wszystkie pliki w katalogu lokalnym skasowane !!!";

// Upload log events.
inline constexpr const char* kLogStart = " Start..";
inline constexpr const char* kLogNoConnection = " Brak połączenia..";
inline constexpr const char* kLogEncrypted = " Połączenie szyfrowane (";  // protocol
inline constexpr const char* kLogEncryptedEnd = ")..";
inline constexpr const char* kLogChangeDir = " Zmiana katalogu na ";   // remote directory
inline constexpr const char* kLogSending = " Wysyłam plik.. \"";       // file name
inline constexpr const char* kLogNotSent = " Nie wysłano pliku.. \"";  // file name
inline constexpr const char* kLogFileNameEnd = "\"";
inline constexpr const char* kLogSent = " Wysłany..";
inline constexpr const char* kLogSendingEnded = " KONIEC wysyłania..";
inline constexpr const char* kLogDisconnected = " ROZŁĄCZONY.. !!";

// Refused connections, logged after one blank. Each ends in kRefusedMark; the refusals of an
// untrusted identity go on with how to trust the server.
inline constexpr const char* kRefusedMark = " - odrzucony..";
inline constexpr const char* kRefusalServer = "Serwer ";  // server, then one of the next two

// No TLS: kRefusalServer server kRefusalNoTls
inline constexpr const char* kRefusalNoTls = " nie oferuje szyfrowania TLS";

// Not the fingerprint given: kRefusalServer server kRefusalHasFingerprint fingerprint
// kRefusalNotGiven expected
inline constexpr const char* kRefusalHasFingerprint = " ma odcisk klucza ";
inline constexpr const char* kRefusalNotGiven = ", nie podany ";

// Against known_hosts: kRefusalKnownHostsKey server kRefusalOpen fingerprint
// kRefusalKnownHostsDiffer
inline constexpr const char* kRefusalKnownHostsKey = "UWAGA: klucz serwera ";
inline constexpr const char* kRefusalOpen = " (";
inline constexpr const char* kRefusalKnownHostsDiffer = ") przeczy plikowi known_hosts";

// Unknown server: kRefusalUnknownServer server kRefusalFingerprintOf fingerprint
inline constexpr const char* kRefusalUnknownServer = "Nieznany serwer ";
inline constexpr const char* kRefusalFingerprintOf = ", odcisk klucza ";

// Changed key: kRefusalChangedServer server kRefusalChangedKey expected kRefusalChangedNow
// fingerprint
inline constexpr const char* kRefusalChangedServer = "UWAGA: serwer ";
inline constexpr const char* kRefusalChangedKey = " ma inny klucz niż zapamiętany (";
inline constexpr const char* kRefusalChangedNow = "), teraz ";

// How to trust (after kRefusedMark): kHowToTrust server kHowToTrustFingerprint fingerprint
inline constexpr const char* kHowToTrust = " Zaufanie: tarnwick-cli trust --host ";
inline constexpr const char* kHowToTrustFingerprint = " --fingerprint ";

// A changed-only upload to a server that refused the rename: the files go under their real
// names instead.
inline constexpr const char* kRenameRefusedEvent =
    " Serwer nie zmienia nazw plików: wysyłam pod właściwymi nazwami..";
// An upload stopped on request before its next file.
inline constexpr const char* kUploadStoppedText = "Wysyłka przerwana";

// A store that the server refused for want of space: kDiskFull file ": " the server's reply.
inline constexpr const char* kDiskFull = "Brak miejsca na dysku serwera przy wysyłaniu ";

}  // namespace tarnwick
