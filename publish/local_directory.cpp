#include "publish/local_directory.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "conversion/file_error.h"
#include "conversion/file_io.h"
#include "publish/cp1250.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Hidden and system files are not listed, and read-only files are kept.
bool isKept(const fs::path& path, fs::perms) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes &
            (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY)) != 0;
}
#else
// Hidden files (names that begin with a dot) are not listed, and read-only files (without any
// write permission) are kept.
bool isKept(const fs::path& path, fs::perms perms) {
    const auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return path.filename().native().starts_with('.') || (perms & anyWrite) == fs::perms::none;
}
#endif

// The log view's text as the lines of a text file: every line, the last one included, ends
// with CR LF; an empty text stays empty.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    if (!out.empty() && !out.ends_with("\r\n")) {
        out += "\r\n";
    }
    return out;
}

}  // namespace

void clearLocalDirectory(const std::string& dirText) {
    std::error_code ec;
    fs::current_path(pathFromLocal8Bit(dirText), ec);
    if (ec) {
        throwFileError(dirText, ec.value());
    }
    fs::directory_iterator it(".", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        const fs::file_status status = it->status(entryError);
        if (entryError || fs::is_directory(status) || isKept(it->path(), status.permissions())) {
            continue;
        }
        fs::remove(it->path(), entryError);  // a file that cannot go stays, unreported
    }
    if (ec) {
        throwFileError(dirText, ec.value());
    }
}

void saveUploadLog(const std::string& textUtf8) {
    OutputFile log(kUploadLogFileName);
    log.write(withCrLf(utf8ToCp1250(textUtf8)));
    log.close();
}

}  // namespace tarnwick
