/*
 * Builds and extends the index of TXT lines whose base call begins with another character than the
 * call as logged. prefixIndexLines picks the lines out of a TXT file's bytes, with baseCall
 * telling the character to compare. writePrefixIndex joins its results file by file in kInitials
 * order, and appendToPrefixIndex merges new lines into a stored index in one forward pass. That
 * merge relies on the order the full build leaves, so both must keep to kInitials.
 */
#include "web/prefix_index.h"

#include <stdexcept>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "conversion/log_formats.h"

namespace tarnwick {

namespace {

// A TXT line holds the call sign from column 23 to its end.
constexpr std::size_t kCallColumn = 22;

std::filesystem::path writeIndex(const std::filesystem::path& dir, const std::string& index) {
    const std::filesystem::path path = dir / kPrefixIndexFileName;
    if (!replaceFileContents(path, index)) {
        throw std::runtime_error("Unable to write to " + utf8FromPath(path));
    }
    return path;
}

}  // namespace

std::string_view baseCall(std::string_view call) {
    std::string_view base;
    std::size_t start = 0;
    while (start <= call.size()) {
        std::size_t end = call.find('/', start);
        if (end == std::string_view::npos) {
            end = call.size();
        }
        // The strict comparison keeps the first of equally long parts. In "OZ/DD5PX" the part OZ
        // (2) is taken first and then gives way to DD5PX (5).
        if (end - start > base.size()) {
            base = call.substr(start, end - start);
        }
        // After the last part this is call.size() + 1, which ends the loop; a trailing "/" gives
        // one more, empty part that cannot win.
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
        // A longer line has at least one character of call, so call.front() below is valid.
        if (line.size() > kCallColumn) {
            const std::string_view call = line.substr(kCallColumn);
            const std::string_view base = baseCall(call);
            // "OZ/DD5PX" is kept (D against O); "DD5PX/P" is not, as D.TXT already holds it under
            // its base call's initial.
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
    return writeIndex(dir, index);
}

void appendToPrefixIndex(const std::filesystem::path& dir,
                         const std::array<std::string, kInitials.size()>& appended) {
    std::array<std::string, kInitials.size()> added;
    bool any = false;
    for (std::size_t i = 0; i < kInitials.size(); ++i) {
        added[i] = prefixIndexLines(appended[i]);
        any = any || !added[i].empty();
    }
    if (!any) {
        return;
    }
    // The index holds the lines of 0.TXT first, then those of 1.TXT and so on; the call sign of
    // each begins with its file's initial. The new lines go after the last of their file's.
    const std::filesystem::path path = dir / kPrefixIndexFileName;
    const std::string old = isExistingFile(path) ? readWholeFile(path) : std::string();
    std::string index;
    index.reserve(old.size() + 64);
    std::size_t at = 0;
    for (std::size_t i = 0; i < kInitials.size(); ++i) {
        while (at < old.size()) {
            const std::size_t end = old.find('\n', at);
            const std::size_t next = end == std::string::npos ? old.size() : end + 1;
            // The length test, which counts the line's end, makes the character at kCallColumn
            // readable. An initial outside kInitials gives npos, greater than i, so such a line
            // stops the copying too.
            if (next - at <= kCallColumn ||
                static_cast<std::size_t>(kInitials.find(old[at + kCallColumn])) > i) {
                break;
            }
            index.append(old, at, next - at);
            at = next;
        }
        index += added[i];
    }
    // Whatever the pass stopped at and did not copy follows here unchanged, so no old line is
    // lost.
    index.append(old, at);
    writeIndex(dir, index);
}

}  // namespace tarnwick
