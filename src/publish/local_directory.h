#pragma once

#include <string>

#include "publish/messages.h"

namespace tarnwick {

inline constexpr const char* kUploadLogFileName = "FTP.log";

// The clearing command of the upload window: makes `dirText` (8-bit text, see pathFromLocal8Bit;
// with or without a trailing separator) the current directory, then deletes every file in it
// but hidden ones (on Windows hidden and system files, elsewhere names that begin with a dot)
// and subdirectories; a file that cannot be deleted stays, unreported.
// Throws a file error when the directory does not exist or cannot be entered.
void clearLocalDirectory(const std::string& dirText);

// Writes the upload log view's text to "FTP.log" in the current directory: Windows-1250,
// CR LF line ends, replacing any file of that name. Throws a file error when it cannot.
void saveUploadLog(const std::string& textUtf8);

}  // namespace tarnwick
