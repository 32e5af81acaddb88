#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "conversion/log_formats.h"
#include "conversion/messages.h"
#include "conversion/progress.h"

namespace tarnwick {

class LineCountMemo;

struct SplitResult {
    enum class Outcome {
        Done,       // all 36 TXT files written; say kSplitDone ("Informacja..", information icon)
        NoLogFile,  // refused, no LOG file name: say kNoLogFile ("Błąd", error icon)
    };
    Outcome outcome = Outcome::Done;
};

// LOG splitting ("Sortuj plik *.LOG").
//  logPath     the LOG file name, used exactly as typed;
//  sizingPath  the file whose line count (CR LF, CR or LF ends a line) is the progress maximum
//              of every pass: the picked ADIF file in the window program (empty until one was
//              picked, which fails like an unreadable file), the LOG file itself when
//              tarnwick-cli is given no --adif; without a progress display it is only opened
//              (it must be readable all the same), not counted;
//  outputDir   where the 36 TXT files are written: the current directory in both programs,
//              the slot's local directory for `tarnwick-cli publish`.
//  lineCounts  where the sizing file's line count is taken from when given (the count of LOG
//              creation, when it counted the same unchanged file).
// The refusal comes back as a result; any other error is thrown (file error naming the file)
// after that pass's progress display has been closed, with the files of finished passes kept.
SplitResult splitLogFile(const std::string& logPath, const std::string& sizingPath,
                         const std::filesystem::path& outputDir, const ProgressFactory& progress,
                         LineCountMemo* lineCounts = nullptr);

// The 36 passes of splitLogFile on LOG bytes in memory, with the same progress calls and
// `maximum` as the progress maximum: the TXT files' bytes, 0.TXT first. For checking the split
// without files.
std::array<std::string, kInitials.size()> splitLogBytes(std::string_view logBytes,
                                                        std::int64_t maximum,
                                                        const ProgressFactory& progress);

// What goes at the end of a TXT file of `size` bytes made by the split when LOG lines are
// appended to its LOG file: `lines` being the TXT file that splitLogBytes makes of those LOG
// lines, the TXT file then holds what a split of the whole LOG file makes.
std::string txtBytesToAppend(std::uint64_t size, std::string_view lines);

// The index in kInitials of the TXT file that takes a LOG line, or -1: the line goes to the
// file of initial C when the first occurrence of "." followed by C begins at column 23.
int selectedInitial(std::string_view logLine);

}  // namespace tarnwick
