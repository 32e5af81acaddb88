/*
 * Builds the one text for a failed file operation from a path and an errno value, and throws it as
 * std::runtime_error.
 */
#include "base/file_error.h"

#include <cstring>

#include "base/messages.h"

namespace tarnwick {

std::string fileErrorMessage(const std::string& path, int errnum) {
    return kFileError + path + kFileErrorReason + std::strerror(errnum);
}

void throwFileError(const std::string& path, int errnum) {
    throw std::runtime_error(fileErrorMessage(path, errnum));
}

}  // namespace tarnwick
