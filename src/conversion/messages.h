#pragma once

// The user-facing texts of LOG creation and splitting (UTF-8), shown alike by the window
// program and tarnwick-cli.

namespace tarnwick {

// LOG creation: refusals and the confirmation ("Informacja", information icon).
inline constexpr const char* kNoAdifSelected = "Nie wybrano pliku ADIF !!";
inline constexpr const char* kLogCreated = "Plik *.LOG utworzony, teraz go posortuj..";
// An ADIF path that names no file: kAdifNotFound path as typed kAdifNotFoundEnd
inline constexpr const char* kAdifNotFound = "Plik \"";
inline constexpr const char* kAdifNotFoundEnd = "\" nie znaleziony!";

// LOG splitting: the refusal and the confirmation ("Informacja..", information icon).
inline constexpr const char* kNoLogFile = "Brak pliku *.LOG !!";
inline constexpr const char* kSplitDone = "Sortowanie plików zakończone !!!";

// Progress captions: the prefix both commands share (it ends with one blank), followed by
// kCreationCaption while the LOG file is made, and by the TXT file's name while it is split.
inline constexpr const char* kProgressCaptionPrefix = "Tworzę plik ";
inline constexpr const char* kCreationCaption = "źródłowy LOG - czekaj..";

}  // namespace tarnwick
