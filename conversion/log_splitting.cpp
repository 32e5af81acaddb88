#include "conversion/log_splitting.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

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

// What the 36 passes take from the LOG file, gathered in one reading of it.
struct LogContent {
    TxtLineStore lines;
    std::int64_t linesRead = 0;  // lines a pass reads; a read at the end yields one line
};

void readLogFile(LineReader& log, LogContent& content) {
    do {
        const std::string_view line = log.readLine();
        ++content.linesRead;
        const int initial = selectedInitial(line);
        if (initial >= 0) {
            content.lines.add(static_cast<std::size_t>(initial), content.linesRead, line);
        }
    } while (!log.atEnd());
}

// The cycles of one pass: each TXT line of the initial, and a closing empty line when LOG
// lines follow the last selected one (or none was selected); before each, the position is
// set to twice the number of LOG lines read.
void writePass(const LogContent& content, std::size_t initial, OutputFile& txt,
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

std::filesystem::path txtFilePath(const std::filesystem::path& outputDir, char initial) {
    const std::string name = txtFileName(initial);
    return outputDir.empty() || outputDir == "." ? std::filesystem::path(name) : outputDir / name;
}
}  // namespace

int selectedInitial(std::string_view logLine) {
    if (logLine.size() <= kSelectorColumn + 1 || logLine[kSelectorColumn] != '.') {
        return -1;
    }
    const std::size_t initial = kInitials.find(logLine[kSelectorColumn + 1]);
    if (initial == std::string_view::npos) {
        return -1;
    }
    // An earlier occurrence of the same selector makes the line unselected.
    const std::string_view selector = logLine.substr(kSelectorColumn, 2);
    if (logLine.substr(0, kSelectorColumn + 1).find(selector) != std::string_view::npos) {
        return -1;
    }
    return static_cast<int>(initial);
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
        display.setMaximum(maximum);
        display.setCaption(kProgressCaptionPrefix + txtFileName(initial));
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

}  // namespace tarnwick
