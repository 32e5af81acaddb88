#include "base/file_error.h"

#include <cstring>

namespace tarnwick {

std::string fileErrorMessage(const std::string& path, int errnum) {
    return "Błąd pliku \"" + path + "\": " + std::strerror(errnum);
}

void throwFileError(const std::string& path, int errnum) {
    throw std::runtime_error(fileErrorMessage(path, errnum));
}

}  // namespace tarnwick
