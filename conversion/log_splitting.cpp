#include "conversion/log_splitting.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "conversion/byte_scan.h"
#include "conversion/file_error.h"
#include "conversion/file_io.h"
#include "conversion/line_count_memo.h"
#include "conversion/line_reader.h"
#include "conversion/log_formats.h"
#include "conversion/progress_guard.h"
#include "conversion/txt_line_store.h"

namespace tarnwick {

namespace {
constexpr std::size_t kSelectorColumn = 22;  // column 23, counted from 0

constexpr char kCtrlZ = 26;

// What the 36 passes take from the LOG file, gathered in one reading of it.
struct LogContent {
    TxtLineStore lines;
    std::int64_t linesRead = 0;  // lines a pass reads; a read at the end yields one line
};

// Reads the LOG file's lines as a pass does: the plain ones (ended by LF or CR LF, without
// another CR or a Ctrl-Z) straight from the bytes at hand, any other by the line reader.
void readLogFile(LineReader& log, LogContent& content) {
    auto take = [&content](std::string_view line) {
        ++content.linesRead;
        const int initial = selectedInitial(line);
        if (initial >= 0) {
            content.lines.add(static_cast<std::size_t>(initial), content.linesRead, line);
        }
    };
    do {
        const std::string_view bytes = log.buffered();
        const char* const begin = bytes.data();
        const char* const end = begin + bytes.size();
        const char* p = begin;
        // Each line is followed by the test for the end of the file, as below: a Ctrl-Z at the
        // start of the next line ends the file.
        while (p != end && *p != kCtrlZ) {
            const char* const stop = scan::findAnyOf(p, end, '\n', '\r', kCtrlZ);
            std::size_t lineEnd;
            if (stop != end && *stop == '\n') {
                lineEnd = 1;
            } else if (stop != end && *stop == '\r' && stop + 1 != end && stop[1] == '\n') {
                lineEnd = 2;
            } else {
                break;
            }
            take(std::string_view(p, static_cast<std::size_t>(stop - p)));
            p = stop + lineEnd;
        }
        log.consume(static_cast<std::size_t>(p - begin));
        if (p != begin && log.atEnd()) {
            break;
        }
        take(log.readLine());
    } while (!log.atEnd());
}

// The cycles of one pass: each TXT line of the initial, and a closing empty line when LOG
// lines follow the last selected one (or none was selected); before each, the position is
// set to twice the number of LOG lines read.
template <typename Output>
void writePass(const LogContent& content, std::size_t initial, Output& txt,
               ProgressGuard& progress) {
    std::int64_t lastLine = 0;
    content.lines.forEach(initial, [&](std::int64_t lineNumber, std::string_view txtLine) {
        progress.step(2 * lineNumber);
        txt.write(txtLine);
        lastLine = lineNumber;
    });
    if (lastLine != content.linesRead) {
        progress.step(2 * content.linesRead);
        txt.write("\r\n");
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

int selectedInitial(std::string_view logLine) {
    if (logLine.size() <= kSelectorColumn + 1 || logLine[kSelectorColumn] != '.') {
        return -1;
    }
    const char c = logLine[kSelectorColumn + 1];
    const int initial = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : -1;
    // An earlier occurrence of the same selector makes the line unselected: a "." in columns 1
    // to 22 (seldom any: only a band code holds one) followed by the initial.
    const char* const line = logLine.data();
    const std::uint64_t dots = scan::bytesEqual(scan::load8(line), '.') |
                               scan::bytesEqual(scan::load8(line + 8), '.') |
                               scan::bytesEqual(scan::load8(line + kSelectorColumn - 8), '.');
    if (initial >= 0 && dots != 0) {
        for (std::size_t i = 0; i < kSelectorColumn; ++i) {
            if (line[i] == '.' && line[i + 1] == c) {
                return -1;
            }
        }
    }
    return initial;
}

SplitResult splitLogFile(const std::string& logPath, const std::string& sizingPath,
                         const std::filesystem::path& outputDir, const ProgressFactory& progress,
                         LineCountMemo* lineCounts) {
    if (logPath.empty()) {
        return SplitResult{SplitResult::Outcome::NoLogFile};
    }
    const std::int64_t maximum = progressMaximum(pathFromUtf8(sizingPath), progress, lineCounts);
    std::unique_ptr<LineReader> log;
    LogContent content;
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
        writePass(content, pass, txt, display);
        txt.close();
        display.close();
        cutTxtFileEnd(txtFile);
    }
    return SplitResult{SplitResult::Outcome::Done};
}

std::array<std::string, kInitials.size()> splitLogBytes(std::string_view logBytes,
                                                        std::int64_t maximum,
                                                        const ProgressFactory& progress) {
    std::array<std::string, kInitials.size()> files;
    LogContent content;
    for (std::size_t pass = 0; pass < kInitials.size(); ++pass) {
        ProgressGuard display(progress);
        prepareDisplay(display, maximum, kInitials[pass]);
        display.show();
        if (pass == 0) {
            LineReader log(logBytes);
            readLogFile(log, content);
        }
        StringOutput txt{files[pass]};
        writePass(content, pass, txt, display);
        display.close();
        std::string& file = files[pass];
        const std::size_t tail = std::min<std::size_t>(file.size(), 4);
        file.resize(file.size() -
                    txtFileEndCut(file.size(), std::string_view(file).substr(file.size() - tail)));
    }
    return files;
}

}  // namespace tarnwick
