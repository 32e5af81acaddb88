#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "conversion/messages.h"
#include "conversion/progress.h"

namespace tarnwick {

class LineCountMemo;

// The text for an ADIF path that names no file (kAdifNotFound...).
std::string adifNotFoundMessage(const std::string& adifPathAsTyped);

// The LOG file name made from an ADIF path (the ".ADI" rule on the capitalised path; on a
// case-sensitive file system the folder part keeps its case as typed).
std::string logFileNameFor(const std::string& adifPath);

// The file that LOG creation reads for an ADIF path: the capitalised path on Windows; elsewhere
// the path as typed, or the one file of its folder whose name differs from it only in case.
// Empty when there is none.
std::filesystem::path adifFileFor(const std::string& adifPath);

// Where the record loop left ADIF bytes, for a conversion that goes on when bytes are appended
// to them.
struct AdifEnd {
    std::uint64_t size = 0;  // the bytes read
    // The bytes end just after the LF of a line that completed a record by "<EOR>", and no
    // Ctrl-Z ended them early: a record loop that starts afresh on the bytes appended then makes
    // the LOG lines that a conversion of the whole would make after those made so far.
    bool resumable = false;
};

// What LOG creation tells a caller that goes on converting as the ADIF file grows.
struct AdifReading {
    std::function<void(std::string_view)> seen;  // given the ADIF bytes read, piece by piece
    std::filesystem::path adifFile;              // the file read
    AdifEnd end;
};

struct LogCreationResult {
    enum class Outcome {
        Created,       // LOG file written; say kLogCreated ("Informacja", information icon)
        NoAdifPath,    // refused: say kNoAdifSelected ("Błąd", error icon)
        AdifNotFound,  // refused: say `message` ("Błąd", error icon)
    };
    Outcome outcome = Outcome::Created;
    std::string logFileName;      // the name made (also when the path holds no ".ADI")
    bool logPathDerived = false;  // true when the path held ".ADI": logFileName, derived from
                                  // the ADIF name, becomes the caller's LOG path
    std::string message;          // the text of the message box to show
};

// LOG creation ("Utwórz plik *.LOG") for the ADIF path typed or picked. Where file
// names are case-sensitive, a path that names no file finds the one file of its folder whose
// name differs from the typed one only in the case of its letters; the LOG file name is made
// from the path as typed all the same. With `lineCounts`, the ADIF file's line count is taken
// from it (and left in it for the split's progress bar).
// Refusals come back as results; any other error is thrown (file error naming the file and
// the system's reason) after the progress display has been closed; the LOG file then keeps
// the lines written before the error.
// With `reading`, it is told the ADIF file's bytes as they are read and where the loop ended.
LogCreationResult createLogFile(const std::string& adifPath, const ProgressFactory& progress,
                                LineCountMemo* lineCounts = nullptr,
                                AdifReading* reading = nullptr);

// The record loop of createLogFile on ADIF bytes in memory, with the same progress calls: the
// LOG file's bytes. For checking the conversion without files.
std::string createLogBytes(std::string_view adifBytes, const ProgressFactory& progress,
                           AdifEnd* end = nullptr);

// The LOG lines of `appended`, ADIF bytes that follow bytes whose conversion ended resumable
// (`end`): those that a conversion of the whole makes after the LOG lines of the bytes before.
// `end` then tells where the loop left the whole.
std::string continueLogBytes(std::string_view appended, AdifEnd& end);

}  // namespace tarnwick
