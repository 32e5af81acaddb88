#pragma once

// The user-facing texts of the file helpers (UTF-8).

namespace tarnwick {

// A file that could not be opened, read, written or cut:
//  kFileError path kFileErrorReason the system's reason
inline constexpr const char* kFileError = "Błąd pliku \"";
inline constexpr const char* kFileErrorReason = "\": ";
// A file written whole that could not be put in place: kCannotWriteFile path
inline constexpr const char* kCannotWriteFile = "Nie można zapisać pliku ";
// The system refused to watch a file: kCannotWatchFile path [": " reason]
inline constexpr const char* kCannotWatchFile = "Nie można obserwować pliku ";

}  // namespace tarnwick
