#pragma once

#include <stdexcept>
#include <string>

namespace tarnwick {

// Every failure of the core that the user is to see is thrown as a std::runtime_error (or a
// subclass) whose what() is the UTF-8 text of the error box, without the closing full stop
// that the window adds.

// The text for a file that could not be opened, read, written or cut: it names the file as
// given and the system's reason, e.g.
//   Błąd pliku "C:/logi/SP.LOG": Permission denied
std::string fileErrorMessage(const std::string& path, int errnum);

// Throws std::runtime_error(fileErrorMessage(path, errnum)).
[[noreturn]] void throwFileError(const std::string& path, int errnum);

}  // namespace tarnwick
