#include "publish/local_directory.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/cp1250.h"
#include "base/file_error.h"
#include "base/file_io.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

// A file that the directory listing leaves out: on Windows a hidden or system file, elsewhere a
// name that begins with a dot.
bool isHidden(const fs::path& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
    return path.filename().native().starts_with('.');
#endif
}

// A file without any write permission (on Windows: with the read-only attribute) is read-only,
// and read-only files are kept.
bool isReadOnly(fs::perms perms) {
    return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
           fs::perms::none;
}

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
        if (entryError || fs::is_directory(status) || isHidden(it->path()) ||
            isReadOnly(status.permissions())) {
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
