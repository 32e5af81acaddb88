#pragma once

// The user-facing texts of the windows that are set in code (UTF-8), beside those of the forms
// (.ui) and of the libraries the windows run.

namespace tarnwick::gui {

// Message box captions and buttons.
inline constexpr const char* kErrorCaption = "Błąd";
inline constexpr const char* kInformationCaption = "Informacja";
inline constexpr const char* kSplitDoneCaption = "Informacja..";
inline constexpr const char* kYes = "Tak";
inline constexpr const char* kNo = "Nie";

// An error that carries no text of its own.
inline constexpr const char* kUnknownError = "Nieznany błąd";

// Trusting a secure server: %1 the server, %2 its fingerprint.
inline constexpr const char* kTrustUnknownServer =
    "Serwer %1 jest nieznany.\n\nOdcisk jego klucza:\n%2\n\n"
    "Porównaj go z odciskiem podanym przez administratora serwera. "
    "Zaufać temu serwerowi i zapamiętać jego klucz?";
// %1 the server, %2 the remembered fingerprint, %3 the one the server shows now.
inline constexpr const char* kTrustChangedKey =
    "UWAGA: serwer %1 ma inny klucz niż zapamiętany!\n\n"
    "Zapamiętany odcisk:\n%2\nTeraz serwer pokazuje:\n%3\n\n"
    "Tak bywa po wymianie klucza na serwerze, ale może to też być "
    "podszywanie się pod serwer. Zaufaj nowemu kluczowi tylko wtedy, "
    "gdy administrator serwera potwierdził jego zmianę. Zapamiętać "
    "nowy klucz?";

// The upload window's remembered password. Tooltips of "Zapamiętaj hasło" and "Zapomnij hasło"
// while the system's keyring answers; without one, the reason (%1: what the keyring said).
inline constexpr const char* kRememberPasswordTip =
    "Po udanym zalogowaniu hasło zostanie zapisane w systemowym magazynie haseł "
    "(nie w pliku Tarnwick.ini) i następnym razem wpisane samo.";
inline constexpr const char* kForgetPasswordTip =
    "Usuwa hasło tego użytkownika tego serwera z systemowego magazynu haseł.";
inline constexpr const char* kNoKeyringTip =
    "Hasła nie można zapamiętać: nie działa systemowy magazyn haseł "
    "(Secret Service, np. GNOME Keyring, albo KWallet).\n%1";
// %1 what the keyring said.
inline constexpr const char* kPasswordNotStored =
    "Nie udało się zapamiętać hasła w systemowym magazynie haseł:\n%1";
inline constexpr const char* kPasswordNotRemoved =
    "Nie udało się usunąć hasła z systemowego magazynu haseł:\n%1";

// The ADIF file picker's filter.
inline constexpr const char* kAdifFilter = "ADIF file (*.ADI)";

}  // namespace tarnwick::gui
