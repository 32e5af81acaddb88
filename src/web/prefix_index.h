#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "conversion/log_formats.h"

namespace tarnwick {

// The index of prefixed calls, stored beside the TXT files and the search page: the TXT lines
// (Windows-1250, CR LF) of every QSO whose base call begins with another character than the
// call itself ("OZ/DD5PX" in O.TXT, base call DD5PX), so that the page, which reads the TXT file
// of a call's initial, finds those QSOs too.
inline constexpr const char* kPrefixIndexFileName = "prefiksy.txt";

// The base call of a call sign: with "/" in it, its longest "/"-separated part (the first of
// equal ones); else the call itself.
std::string_view baseCall(std::string_view call);

// The lines of one TXT file's bytes that belong to the index, each ending in CR LF, in the
// file's order.
std::string prefixIndexLines(std::string_view txtFile);

// Makes the index of the 36 TXT files in `dir`, taken 0.TXT to Z.TXT (a missing one holds no
// QSOs), and writes it as `dir`/prefiksy.txt, replacing an earlier one so that a reader sees the
// old or the new index whole; returns its path. Throws std::runtime_error naming the file when a
// TXT file cannot be read or the index cannot be written.
std::filesystem::path writePrefixIndex(const std::filesystem::path& dir);

// Brings `dir`/prefiksy.txt, made from the TXT files as they stood, up to date with TXT lines
// appended to them (`appended`: each file's new lines, separated by CR LF, 0.TXT first); the
// file is left untouched when none of them belongs to the index. Throws as writePrefixIndex.
void appendToPrefixIndex(const std::filesystem::path& dir,
                         const std::array<std::string, kInitials.size()>& appended);

}  // namespace tarnwick
