#include "reference_split.h"

#include "conversion/line_reader.h"
#include "conversion/log_formats.h"
#include "conversion/messages.h"
#include "conversion/progress.h"
#include "reference_formats.h"

namespace tarnwick::test {

ReferenceSplit referenceSplit(std::string_view logBytes, std::int64_t maximum) {
    ReferenceSplit result;
    for (std::size_t pass = 0; pass < kInitials.size(); ++pass) {
        const char initial = kInitials[pass];
        const std::string selector = {'.', initial};
        result.calls.push_back("new");
        result.calls.push_back("max " + std::to_string(maximum));
        result.calls.push_back("caption " + (kProgressCaptionPrefix + txtFileName(initial)));
        result.calls.push_back("show");

        LineReader log(logBytes);
        std::string& file = result.files[pass];
        std::int64_t position = 0;
        bool lastLineEmpty = false;
        do {
            std::string outputLine;
            bool selected = false;
            do {
                position += 2;
                const std::string_view line = log.readLine();
                selected = line.find(selector) == 22;
                if (selected) {
                    outputLine = txtLineFromLogLine(line);
                }
            } while (!selected && !log.atEnd());
            result.calls.push_back("pos " + std::to_string(position));
            result.calls.push_back("update");
            file += outputLine + "\r\n";
            lastLineEmpty = !selected;
        } while (!log.atEnd());
        result.calls.push_back("close");

        if (file.size() == 2) {
            file.clear();
        } else {
            file.resize(file.size() - (lastLineEmpty ? 4 : 2));
        }
    }
    return result;
}

}  // namespace tarnwick::test
