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

// Publishing from the main window: the status bar (%1 a time of day as 14:05:03; %2 the TXT
// files stored, as filesOutOf words them).
inline constexpr const char* kPublishing = "Publikuję...";
inline constexpr const char* kPublishedAt = "Opublikowano %1: %2";
inline constexpr const char* kFilesOutOf = "%1 %2 z %3";  // "1 plik z 36"
inline constexpr const char* kFileOne = "plik";
inline constexpr const char* kFileFew = "pliki";
inline constexpr const char* kFileMany = "plików";
// What failed: %1 the file, %2 the server's reply (or how the transfer broke off).
inline constexpr const char* kNoConnection = "Brak połączenia";
inline constexpr const char* kStoreRefused = "Serwer odrzucił wysyłanie %1: %2";
inline constexpr const char* kStoreBroken = "Serwer przerwał wysyłanie %1: %2";
inline constexpr const char* kDiskFull = "Brak miejsca na serwerze na %1: %2";
inline constexpr const char* kUploadError = "Błąd wysyłki: %1";
inline constexpr const char* kNoAdif = "Brak pliku ADIF";
inline constexpr const char* kLocalFailure = "Błąd plików lokalnych";
// A failure tried again: %1 what failed, %2 the time of day of the next try.
inline constexpr const char* kRetryAt = "%1, ponowię o %2";
inline constexpr const char* kNotPublished = "Nie opublikowano: %1";
inline constexpr const char* kPublishStopped = "Publikowanie przerwane";
inline constexpr const char* kAutomaticOn = "Publikowanie automatyczne: obserwuję %1";
inline constexpr const char* kAutomaticOff = "Publikowanie automatyczne wyłączone";
// An automatic run ended by the server; %1 the server's reply.
inline constexpr const char* kAutomaticLoginRefused =
    "Publikowanie automatyczne wyłączone: serwer odrzucił logowanie.\n\n%1";
inline constexpr const char* kAutomaticConnectionRefused =
    "Publikowanie automatyczne wyłączone: serwer odrzucił połączenie.\n\n%1";
// The password, asked once per run: %1 the user, %2 the host.
inline constexpr const char* kPasswordCaption = "Publikowanie";
inline constexpr const char* kPasswordPrompt = "Hasło serwera FTP dla użytkownika %1 na %2:";
// The station has no value where publishing needs one.
inline constexpr const char* kStationIncomplete =
    "Stacja nr %1 nie ma hosta, katalogu FTP, katalogu lokalnego lub nazwy użytkownika. "
    "Wyślij pliki w oknie wysyłania, wybierając wartości stacji z list.";

// The upload window as the first step of a publish: its button, and what it says when the
// values chosen are not one station's.
inline constexpr const char* kPublishButton = "Publikuj";
inline constexpr const char* kPublishNeedsStation =
    "Wybierz z list host, katalog FTP i katalog lokalny jednej stacji (Konfiguracja serwerów "
    "FTP): publikowana jest stacja, z jej plikiem ADIF.";

// The search page of a station, from the upload window: %1 the slot, %2 its host.
inline constexpr const char* kSearchPageCaption = "  Strona wyszukiwarki";
inline constexpr const char* kSearchPageStation = "Stacja nr %1: %2";
inline constexpr const char* kSendSearchPage = "Wyślij też stronę wyszukiwarki";
inline constexpr const char* kSearchPageTitle = "Tytuł strony:";
inline constexpr const char* kSearchPageQsl = "Adres QSL:";
inline constexpr const char* kSearchPageNeedsStation =
    "Wybierz z list host, katalog FTP i katalog lokalny jednej stacji (Konfiguracja serwerów "
    "FTP): strona wyszukiwarki jest ustawiana dla stacji.";
inline constexpr const char* kQslAddressRefused =
    "Adres QSL musi zaczynać się od mailto: lub https: i nie może zawierać odstępów.";

// A station's source of QSOs for automatic publishing, in the search page's dialog.
inline constexpr const char* kQsoSourceGroup = "Źródło QSO dla „Publikuj automatycznie”";
inline constexpr const char* kQsoSourceLabel = "Źródło QSO:";
inline constexpr const char* kQsoSourceFile = "Plik ADIF";
inline constexpr const char* kQsoSourceWsjtx = "WSJT-X / JTDX (UDP)";
inline constexpr const char* kQsoSourceN1mm = "N1MM Logger+ (UDP)";
inline constexpr const char* kUdpPortLabel = "Port UDP:";
inline constexpr const char* kAllowedNetworkLabel = "Dozwolona sieć:";
inline constexpr const char* kAllowedNetworkHint = "np. 192.168.1.0/24; puste: ten komputer";
inline constexpr const char* kAllowedNetworkRefused =
    "Dozwolona sieć to adres IPv4 z długością prefiksu, np. 192.168.1.0/24 (albo jeden adres, "
    "np. 192.168.1.5); puste pole: tylko ten komputer.";
// %1 the network as Stacje.ini holds it.
inline constexpr const char* kAllowedNetworkUnreadable =
    "Dozwolona sieć stacji „%1” nie jest adresem sieci. Popraw ją w oknie wysyłania "
    "(Wyszukiwarka...).";

// Automatic publishing that listens to a logger: the status bar and the tray's tooltip name
// what came (%1 the QSO, "DL1ABC, 20 m, FT8"; a sender as 127.0.0.1:50123).
// %1 the source, %2 its port, %3 the ADIF file the QSOs are written to.
inline constexpr const char* kAutomaticListening =
    "Publikowanie automatyczne: nasłuchuję %1 na porcie %2, QSO zapisuję w %3";
// %1 the QSO's record, %2 why.
inline constexpr const char* kQsoNotWritten = "Nie zapisano QSO %1: %2";
// %1 the sender, %2 why its datagram could not be read.
inline constexpr const char* kDatagramUnreadable = "Nieczytelny komunikat z %1: %2";
inline constexpr const char* kSenderNotAllowed =
    "Pominięto komunikat z %1: nadawca spoza dozwolonej sieci";
// %1 how many, %2 the sender's address.
inline constexpr const char* kDatagramsPassedOver = "Pominięto %1 nieczytelnych komunikatów z %2";
// The port cannot be listened on; %1 the reason, naming the port.
inline constexpr const char* kAutomaticCannotListen =
    "Publikowanie automatyczne wyłączone: nie można odbierać QSO.\n\n%1";

// The system tray, while publishing goes on automatically.
inline constexpr const char* kTrayShow = "Pokaż";
inline constexpr const char* kTrayQuit = "Zakończ";

// The ADIF file picker's filter.
inline constexpr const char* kAdifFilter = "ADIF file (*.ADI)";

}  // namespace tarnwick::gui
