#include "conversion/log_splitting.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/file_error.h"
#include "base/file_io.h"
#include "conversion/byte_scan.h"
#include "conversion/line_count_memo.h"
#include "conversion/line_reader.h"
#include "conversion/log_formats.h"
#include "conversion/messages.h"
#include "conversion/progress_guard.h"
#include "conversion/txt_line_store.h"

namespace tarnwick {

namespace {
constexpr std::size_t kSelectorColumn = 22;  // column 23, counted from 0

// The index in kInitials of each byte, -1 for a byte that is not an initial.
constexpr std::array<signed char, 256> initialIndices() {
    std::array<signed char, 256> indices{};
    for (signed char& index : indices) {
        index = -1;
    }
    for (std::size_t i = 0; i < kInitials.size(); ++i) {
        indices[static_cast<unsigned char>(kInitials[i])] = static_cast<signed char>(i);
    }
    return indices;
}
constexpr std::array<signed char, 256> kInitialIndices = initialIndices();

// Whether a "." stands in the columns before the selector's.
TARNWICK_ALWAYS_INLINE bool dotBeforeSelector(const char* line) {
#ifdef TARNWICK_SSE2
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i head =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line)), dot);
    const __m128i rest = _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + kSelectorColumn - 16)), dot);
    return _mm_movemask_epi8(_mm_or_si128(head, rest)) != 0;
#else
    return (scan::bytesEqual(scan::load8(line), '.') |
            scan::bytesEqual(scan::load8(line + 8), '.') |
            scan::bytesEqual(scan::load8(line + kSelectorColumn - 8), '.')) != 0;
#endif
}

// selectedInitial, for the loop over the LOG lines.
TARNWICK_ALWAYS_INLINE int initialOf(std::string_view logLine) {
    if (logLine.size() <= kSelectorColumn + 1 || logLine[kSelectorColumn] != '.') {
        return -1;
    }
    const char c = logLine[kSelectorColumn + 1];
    const int initial = kInitialIndices[static_cast<unsigned char>(c)];
    // An earlier occurrence of the same selector makes the line unselected: a "." in columns 1
    // to 22 (seldom any: only a band code holds one) followed by the initial.
    const char* const line = logLine.data();
    const bool dots = dotBeforeSelector(line);
    if (initial >= 0 && dots) {
        for (std::size_t i = 0; i < kSelectorColumn; ++i) {
            if (line[i] == '.' && line[i + 1] == c) {
                return -1;
            }
        }
    }
    return initial;
}

// What the 36 passes take from the LOG file, gathered in one reading of it.
struct LogContent {
    explicit LogContent(bool keepLineNumbers) : lines(keepLineNumbers) {}
    TxtLineStore lines;
    std::int64_t linesRead = 0;  // lines a pass reads; a read at the end yields one line
};

// Reads the LOG file's lines as a pass does: the plain ones (ended by LF or CR LF, without
// another CR or a Ctrl-Z) straight from the bytes at hand, any other by the line reader.
void readLogFile(LineReader& log, LogContent& content) {
    auto take = [&content](std::string_view line, std::size_t readable) {
        ++content.linesRead;
        const int initial = initialOf(line);
        if (initial >= 0) {
            content.lines.add(static_cast<std::size_t>(initial), content.linesRead, line, readable);
        }
    };
    do {
        const std::string_view bytes = log.buffered();
        const char* const begin = bytes.data();
        const char* const end = begin + bytes.size();
        // Each line is followed by the test for the end of the file, as below: a Ctrl-Z at the
        // start of the next line ends the file (it ends the plain lines too).
        const char* const stop =
            scan::forEachPlainLine(begin, end, [take, end](const char* line, const char* lineEnd) {
                take(std::string_view(line, static_cast<std::size_t>(lineEnd - line)),
                     static_cast<std::size_t>(end - line));
            });
        log.consume(static_cast<std::size_t>(stop - begin));
        if (stop != begin && log.atEnd()) {
            break;
        }
        const std::string_view line = log.readLine();
        take(line, line.size());
    } while (!log.atEnd());
}

// Writes the first `keep` bytes given to it and drops the rest: a TXT file goes without the line
// breaks at its end (txtFileEndCut).
template <typename Output>
class CutOutput {
  public:
    CutOutput(Output& output, std::uint64_t keep) : output_(output), keep_(keep) {}
    void write(std::string_view bytes) {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(keep_, bytes.size()));
        if (take != 0) {
            output_.write(bytes.substr(0, take));
            keep_ -= take;
        }
    }

  private:
    Output& output_;
    std::uint64_t keep_;
};

// The cycles of one pass: each TXT line of the initial, and a closing empty line when LOG
// lines follow the last selected one (or none was selected); before each, the position is
// set to twice the number of LOG lines read. The file ends without the line breaks that the
// cut takes off. Without a display the lines are written as the pieces they are kept in.
template <typename Output>
void writePass(const LogContent& content, std::size_t initial, Output& txt, ProgressGuard& progress,
               bool withDisplay) {
    const TxtLineStore& lines = content.lines;
    const bool closing = lines.lastLineNumber(initial) != content.linesRead;
    const std::uint64_t size = lines.size(initial) + (closing ? 2 : 0);
    std::string tail = lines.tail(initial, 4) + (closing ? "\r\n" : "");
    tail.erase(0, tail.size() - std::min<std::size_t>(tail.size(), 4));
    CutOutput<Output> out(txt, size - txtFileEndCut(size, tail));
    if (withDisplay) {
        lines.forEachLine(initial, [&](std::int64_t lineNumber, std::string_view txtLine) {
            progress.step(2 * lineNumber);
            out.write(txtLine);
        });
    } else {
        lines.forEachPiece(initial, [&](std::string_view piece) { out.write(piece); });
    }
    if (closing) {
        progress.step(2 * content.linesRead);
        out.write("\r\n");
    }
}

// The progress maximum of every pass: the line count of the sizing file. Without a display the
// count sizes nothing and the file is not read through, but it is still opened and its first
// byte read, so that one that cannot be read stops the run before any TXT file is touched.
std::int64_t progressMaximum(const std::filesystem::path& sizingFile,
                             const ProgressFactory& progress, LineCountMemo* lineCounts) {
    if (progress) {
        return countListLines(sizingFile, lineCounts);
    }
    const FileHandle file = openFile(sizingFile, "rb");
    errno = 0;
    if (std::fgetc(file.get()) == EOF && std::ferror(file.get())) {
        throwFileError(utf8FromPath(sizingFile), errno != 0 ? errno : EIO);
    }
    return 0;
}

void prepareDisplay(ProgressGuard& display, std::int64_t maximum, char initial) {
    display.setMaximum(maximum);
    display.setCaption(kProgressCaptionPrefix + txtFileName(initial));
}

// A TXT file's bytes, gathered in memory.
struct StringOutput {
    std::string& bytes;
    void write(std::string_view more) { bytes += more; }
};

std::filesystem::path txtFilePath(const std::filesystem::path& outputDir, char initial) {
    const std::string name = txtFileName(initial);
    return outputDir.empty() || outputDir == "." ? std::filesystem::path(name) : outputDir / name;
}
}  // namespace

std::string txtBytesToAppend(std::uint64_t size, std::string_view lines) {
    // A TXT file's lines are separated by CR LF, with none after the last.
    if (size == 0 || lines.empty()) {
        return std::string(lines);
    }
    return "\r\n" + std::string(lines);
}

int selectedInitial(std::string_view logLine) {
    return initialOf(logLine);
}

SplitResult splitLogFile(const std::string& logPath, const std::string& sizingPath,
                         const std::filesystem::path& outputDir, const ProgressFactory& progress,
                         LineCountMemo* lineCounts) {
    if (logPath.empty()) {
        return SplitResult{SplitResult::Outcome::NoLogFile};
    }
    const std::int64_t maximum = progressMaximum(pathFromUtf8(sizingPath), progress, lineCounts);
    std::unique_ptr<LineReader> log;
    LogContent content(static_cast<bool>(progress));
    for (std::size_t pass = 0; pass < kInitials.size(); ++pass) {
        const char initial = kInitials[pass];
        ProgressGuard display(progress);
        prepareDisplay(display, maximum, initial);
        if (pass == 0) {
            log = std::make_unique<LineReader>(pathFromUtf8(logPath));
        }
        const std::filesystem::path txtFile = txtFilePath(outputDir, initial);
        OutputFile txt(txtFile);
        display.show();
        if (pass == 0) {
            readLogFile(*log, content);
            log.reset();
        }
        writePass(content, pass, txt, display, static_cast<bool>(progress));
        txt.close();
        display.close();
    }
    return SplitResult{SplitResult::Outcome::Done};
}

std::array<std::string, kInitials.size()> splitLogBytes(std::string_view logBytes,
                                                        std::int64_t maximum,
                                                        const ProgressFactory& progress) {
    std::array<std::string, kInitials.size()> files;
    LogContent content(static_cast<bool>(progress));
    for (std::size_t pass = 0; pass < kInitials.size(); ++pass) {
        ProgressGuard display(progress);
        prepareDisplay(display, maximum, kInitials[pass]);
        display.show();
        if (pass == 0) {
            LineReader log(logBytes);
            readLogFile(log, content);
        }
        StringOutput txt{files[pass]};
        writePass(content, pass, txt, display, static_cast<bool>(progress));
        display.close();
    }
    return files;
}

}  // namespace tarnwick
