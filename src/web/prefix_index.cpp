#include "web/prefix_index.h"

#include <stdexcept>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "conversion/log_formats.h"

namespace tarnwick {

namespace {

// A TXT line holds the call sign from column 23 to its end.
constexpr std::size_t kCallColumn = 22;

}  // namespace

std::string_view baseCall(std::string_view call) {
    std::string_view base;
    std::size_t start = 0;
    while (start <= call.size()) {
        std::size_t end = call.find('/', start);
        if (end == std::string_view::npos) {
            end = call.size();
        }
        if (end - start > base.size()) {
            base = call.substr(start, end - start);
        }
        start = end + 1;
    }
    return base.empty() ? call : base;
}

std::string prefixIndexLines(std::string_view txtFile) {
    std::string lines;
    std::size_t start = 0;
    while (start < txtFile.size()) {
        std::size_t end = txtFile.find('\n', start);
        if (end == std::string_view::npos) {
            end = txtFile.size();
        }
        std::string_view line = txtFile.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kCallColumn) {
            const std::string_view call = line.substr(kCallColumn);
            const std::string_view base = baseCall(call);
            if (!base.empty() && base.front() != call.front()) {
                lines.append(line);
                lines.append("\r\n");
            }
        }
        start = end + 1;
    }
    return lines;
}

std::filesystem::path writePrefixIndex(const std::filesystem::path& dir) {
    std::string index;
    for (const char initial : kInitials) {
        const std::filesystem::path txt = dir / txtFileName(initial);
        if (isExistingFile(txt)) {
            index += prefixIndexLines(readWholeFile(txt));
        }
    }
    const std::filesystem::path path = dir / kPrefixIndexFileName;
    if (!replaceFileContents(path, index)) {
        throw std::runtime_error("Unable to write to " + utf8FromPath(path));
    }
    return path;
}

}  // namespace tarnwick
