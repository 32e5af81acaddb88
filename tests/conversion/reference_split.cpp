/*
 * Builds the expected TXT files and progress calls from one list of lines in memory, scanned
 * afresh for each initial. A scan turns each matching line into TXT text ending in CRLF and logs
 * one pos and update per line written, not per line read. Surplus line ends are cut once the scan
 * is over.
 */
#include "reference_split.h"

#include <string>
#include <vector>

#include "conversion/line_reader.h"
#include "conversion/log_formats.h"
#include "conversion/messages.h"
#include "conversion/progress.h"
#include "reference_formats.h"

namespace tarnwick::test {

ReferenceSplit referenceSplit(std::string_view logBytes, std::int64_t maximum) {
    // Every pass reads the same lines of the LOG text: they are read once, the file ending
    // after the last of them.
    std::vector<std::string> lines;
    LineReader log(logBytes);
    do {
        lines.emplace_back(log.readLine());
    } while (!log.atEnd());

    ReferenceSplit result;
    for (std::size_t pass = 0; pass < kInitials.size(); ++pass) {
        const char initial = kInitials[pass];
        const std::string selector = {'.', initial};
        result.calls.push_back("new");
        result.calls.push_back("max " + std::to_string(maximum));
        result.calls.push_back("caption " + (kProgressCaptionPrefix + txtFileName(initial)));
        result.calls.push_back("show");

        std::string& file = result.files[pass];
        std::int64_t position = 0;
        bool lastLineEmpty = false;
        std::size_t next = 0;  // the line read next
        auto atEnd = [&] { return next == lines.size(); };
        do {
            std::string outputLine;
            bool selected = false;
            do {
                position += 2;
                const std::string& line = lines[next++];
                // The first occurrence must be at index 22, so a line holding the pair earlier is
                // skipped.
                selected = line.find(selector) == 22;
                if (selected) {
                    outputLine = txtLineFromLogLine(line);
                }
            } while (!selected && !atEnd());
            result.calls.push_back("pos " + std::to_string(position));
            result.calls.push_back("update");
            file += outputLine + "\r\n";
            lastLineEmpty = !selected;
        } while (!atEnd());
        result.calls.push_back("close");

        if (file.size() == 2) {
            file.clear();
        } else {
            // Running out without a match added a bare CRLF, so "L\r\n\r\n" loses four bytes; a
            // match on the last line leaves just its own two.
            file.resize(file.size() - (lastLineEmpty ? 4 : 2));
        }
    }
    return result;
}

}  // namespace tarnwick::test
