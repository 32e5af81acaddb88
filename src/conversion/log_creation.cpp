#include "conversion/log_creation.h"

#include <filesystem>
#include <system_error>

#include "base/file_io.h"
#include "conversion/adif_record.h"
#include "conversion/line_count.h"
#include "conversion/line_count_memo.h"
#include "conversion/line_reader.h"
#include "conversion/log_formats.h"
#include "conversion/messages.h"
#include "conversion/name_in_any_case.h"
#include "conversion/progress_guard.h"

namespace tarnwick {

namespace {
// Windows finds a file under any case of its name; elsewhere the name is used as typed to test
// and open the ADIF file, and the folder part of the LOG name keeps its case.
#ifdef _WIN32
constexpr bool kCaseSensitivePaths = false;
#else
constexpr bool kCaseSensitivePaths = true;
#endif

constexpr char kCtrlZ = 26;

// The record loop: one LOG line per record that is not empty, the position set to the lines
// read so far before each line is written. Records of one plain line are taken straight from
// the bytes at hand; any other record is read line by line. Returns whether the last record
// was completed by "<EOR>" (not by the end of the file).
template <typename Output>
bool convertRecords(LineReader& adif, Output& log, ProgressGuard& progress) {
    static_assert(AdifRecord::kMaxLogLine + 2 <= OutputFile::kMaxInPlace);
    AdifRecord record;
    std::int64_t linesRead = 0;
    bool byEndMark = false;
    // The LOG line is made in place at log.room().
    auto writeLine = [&](std::size_t length) {
        char* const logLine = log.room();
        logLine[length++] = '\r';
        logLine[length++] = '\n';
        progress.step(linesRead);
        log.commit(length);
    };
    do {
        const std::string_view bytes = adif.buffered();
        std::size_t taken = 0;
        std::size_t lineLength;
        std::size_t logLength;
        // A record read this way is followed by the test for the end of the file, as in the
        // loop below: a Ctrl-Z at the start of the next line ends the file.
        while (taken != bytes.size() && bytes[taken] != kCtrlZ &&
               (lineLength =
                    record.takeOneLineRecord(bytes.substr(taken), log.room(), logLength)) != 0) {
            taken += lineLength;
            ++linesRead;
            writeLine(logLength);
            byEndMark = true;
        }
        adif.consume(taken);
        if (taken != 0 && adif.atEnd()) {
            break;
        }

        record.clear();
        bool complete = false;
        while (!complete) {
            const std::string_view line = adif.readLine();
            ++linesRead;
            byEndMark = record.addLine(line);
            complete = byEndMark || adif.atEnd();
        }
        if (!record.empty()) {
            writeLine(record.writeLogLine(log.room()));
        }
    } while (!adif.atEnd());
    return byEndMark;
}

// Whether the loop on the bytes read (the last of them `lastByte`) left them resumable.
bool endsResumable(const LineReader& adif, bool byEndMark, std::uint64_t size, char lastByte) {
    return byEndMark && !adif.endedByCtrlZ() && size != 0 && lastByte == '\n';
}
void prepareDisplay(ProgressGuard& display, std::int64_t lineCount) {
    display.setMaximum(lineCount);
    display.setCaption(std::string(kProgressCaptionPrefix) + kCreationCaption);
}

// The LOG file's bytes, gathered in memory.
struct StringOutput {
    std::string bytes;
    char line[OutputFile::kMaxInPlace];
    char* room() { return line; }
    void commit(std::size_t size) { bytes.append(line, size); }
};
}  // namespace

std::filesystem::path adifFileFor(const std::string& adifPath) {
    std::filesystem::path adifFile =
        pathFromUtf8(kCaseSensitivePaths ? adifPath : toCapitals(adifPath));
    if (kCaseSensitivePaths && !isExistingFile(adifFile)) {
        adifFile = findNameInAnyCase(adifFile);
    }
    if (adifFile.empty() || !isExistingFile(adifFile)) {
        return {};
    }
    return adifFile;
}

std::string adifNotFoundMessage(const std::string& adifPathAsTyped) {
    return kAdifNotFound + adifPathAsTyped + kAdifNotFoundEnd;
}

std::string logFileNameFor(const std::string& adifPath) {
    const std::string capitals = toCapitals(adifPath);
    std::string name = capitals.substr(0, capitals.find(".ADI")) + ".LOG";
    if (kCaseSensitivePaths) {
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos) {
            name.replace(0, slash + 1, adifPath, 0, slash + 1);
        }
    }
    return name;
}

LogCreationResult createLogFile(const std::string& adifPath, const ProgressFactory& progress,
                                LineCountMemo* lineCounts, AdifReading* reading) {
    LogCreationResult result;
    if (adifPath.empty()) {
        result.outcome = LogCreationResult::Outcome::NoAdifPath;
        result.message = kNoAdifSelected;
        return result;
    }
    const std::filesystem::path adifFile = adifFileFor(adifPath);
    if (adifFile.empty()) {
        result.outcome = LogCreationResult::Outcome::AdifNotFound;
        result.message = adifNotFoundMessage(adifPath);
        return result;
    }

    // The line count only sizes the progress bar: without a display the file is read once.
    // Either way the ADIF file is opened before the LOG file is created, so an ADIF file that
    // cannot be opened stops the run before anything is written.
    const std::int64_t lineCount = progress ? countListLines(adifFile, lineCounts) : 0;
    ProgressGuard display(progress);
    prepareDisplay(display, lineCount);
    LineReader adif(adifFile);
    std::uint64_t size = 0;
    char lastByte = 0;
    if (reading != nullptr) {
        reading->adifFile = adifFile;
        adif.setReadHook([&](std::string_view bytes) {
            size += bytes.size();
            lastByte = bytes.back();
            if (reading->seen) {
                reading->seen(bytes);
            }
        });
    }
    result.logFileName = logFileNameFor(adifPath);
    OutputFile log(pathFromUtf8(result.logFileName));
    display.show();
    const bool byEndMark = convertRecords(adif, log, display);
    log.close();
    if (reading != nullptr) {
        reading->end = {size, endsResumable(adif, byEndMark, size, lastByte)};
    }
    display.close();

    result.outcome = LogCreationResult::Outcome::Created;
    result.logPathDerived = toCapitals(adifPath).find(".ADI") != std::string::npos;
    result.message = kLogCreated;
    return result;
}

std::string createLogBytes(std::string_view adifBytes, const ProgressFactory& progress,
                           AdifEnd* end) {
    ProgressGuard display(progress);
    prepareDisplay(display, progress ? countListLinesIn(adifBytes) : 0);
    LineReader adif(adifBytes);
    StringOutput log;
    display.show();
    const bool byEndMark = convertRecords(adif, log, display);
    display.close();
    if (end != nullptr) {
        *end = {adifBytes.size(), endsResumable(adif, byEndMark, adifBytes.size(),
                                                adifBytes.empty() ? '\0' : adifBytes.back())};
    }
    return std::move(log.bytes);
}

std::string continueLogBytes(std::string_view appended, AdifEnd& end) {
    if (appended.empty()) {
        return {};
    }
    ProgressGuard display({});
    LineReader adif(appended);
    StringOutput log;
    // A Ctrl-Z at the start of the bytes appended ends the file where it stood.
    const bool byEndMark = !adif.atEnd() && convertRecords(adif, log, display);
    end = {end.size + appended.size(),
           endsResumable(adif, byEndMark, appended.size(), appended.back())};
    return std::move(log.bytes);
}

}  // namespace tarnwick
