#pragma once

#include <string>
#include <string_view>

namespace tarnwick::test {

// The codes and lines of the LOG and TXT formats done the plain way, one std::string each, for
// the reference implementations and for comparing the record loop's writers with. Values are
// taken as they are (the callers put them in capitals first).

// Band code: the last three characters other than M and C, right-aligned in three blanks;
// " 70" and " 23" become " 07" and " 02".
std::string bandCode(std::string_view bandValue);

// Mode code: the classic table's code, else the first three characters, else "S".
std::string modeCode(std::string_view modeValue);

// Mode code of a record that may have a SUBMODE (nullptr when it has none): a mode group's
// SUBMODE gives the code when it has one of its own.
std::string modeCode(std::string_view modeValue, const std::string* subModeValue);

// The 12-character date part (" YYYY-MM-DD ") of a QSO_DATE value, taken by position.
std::string datePart(std::string_view qsoDateValue);

// The TXT line of a LOG line (through the record loop's writer).
std::string txtLineFromLogLine(std::string_view logLine);

}  // namespace tarnwick::test
