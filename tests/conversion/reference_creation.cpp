/*
 * Turns ADIF bytes into LOG text and the progress calls that go with it, by repeated searches of
 * whole strings. referenceCreation joins lines into a record until <EOR> or the end of the input
 * and passes it to logLineOf, which looks up date, band, mode and call in that order. The counted
 * lines serve only as the display's maximum.
 */
#include "reference_creation.h"

#include "conversion/line_reader.h"
#include "conversion/log_formats.h"
#include "conversion/messages.h"
#include "conversion/progress.h"
#include "reference_formats.h"

namespace tarnwick::test {

namespace {
// Expects the record in capitals. A missing tag adds nothing, so the columns behind it move left.
std::string logLineOf(const std::string& record) {
    auto value = [&record](const std::string& tag, std::string& out) {
        const std::size_t at = record.find(tag);
        if (at == std::string::npos) {
            return false;
        }
        const std::size_t close = record.find('>', at + tag.size());
        // The value runs to the end of the record, as the length in the tag is not used; callers
        // cut it. A tag without ">" counts as present but empty.
        out = close == std::string::npos ? "" : record.substr(close + 1);
        return true;
    };
    auto word = [](const std::string& text) { return text.substr(0, text.find_first_of(" <")); };
    std::string line;
    std::string v;
    if (value("<QSO_DATE:", v)) {
        // Cut by length and not at a blank, so blanks inside the date keep their places.
        line += datePart(v.substr(0, 8));
    }
    if (value("<BAND:", v)) {
        line += bandCode(word(v)) + "  ";
    }
    if (value("<MODE:", v)) {
        std::string subMode;
        const bool hasSubMode = value("<SUBMODE:", subMode);
        subMode = word(subMode);
        line += modeCode(word(v), hasSubMode ? &subMode : nullptr) + "  .";
    }
    if (value("<CALL:", v)) {
        line += word(v).substr(0, 15);
    }
    return line;
}
}  // namespace

std::int64_t referenceListLineCount(std::string_view bytes) {
    std::int64_t lines = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') {
            ++i;
        }
        // A last line without a break counts, but a closing break adds no line: "a" and "a" with
        // CR LF both give 1.
        ++lines;
        if (i < bytes.size()) {
            i += bytes.substr(i, 2) == "\r\n" ? 2 : 1;
        }
    }
    return lines;
}

ReferenceLog referenceCreation(std::string_view adifBytes) {
    ReferenceLog result;
    result.calls = {"new", "max " + std::to_string(referenceListLineCount(adifBytes)),
                    std::string("caption ") + kProgressCaptionPrefix + "źródłowy LOG - czekaj..",
                    "show"};
    LineReader adif(adifBytes);
    std::int64_t linesRead = 0;
    do {
        std::string record;
        bool complete = false;
        while (!complete) {
            const std::string line(adif.readLine());
            ++linesRead;
            const std::string capitals = toCapitals(line);
            // The added blank makes even an empty line a non-empty record, so empty input still
            // gives one LOG line, holding just its break.
            record += capitals + " ";
            if (line.find("<EOH>") != std::string::npos) {
                // Drops everything gathered so far, including the rest of this line. <EOH> is
                // looked for in the line as read, <EOR> in its capitals.
                record.clear();
            }
            complete = capitals.find("<EOR>") != std::string::npos || adif.atEnd();
        }
        if (!record.empty()) {
            result.calls.push_back("pos " + std::to_string(linesRead));
            result.calls.push_back("update");
            result.log += logLineOf(record) + "\r\n";
        }
    } while (!adif.atEnd());
    result.calls.push_back("close");
    return result;
}

}  // namespace tarnwick::test
