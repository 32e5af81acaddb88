/*
 * Checks the split of a LOG into 36 TXT files, one for each initial, made in passes that each
 * report to a progress display. Most logs go through expectSameAsReference, which compares files
 * and recorded progress calls with a simple reference split. The error tests use expectSplitError
 * and then look at which files were touched. Together they pin the order of work: the sizing file
 * is read first, then a pass opens its display, reads the LOG and only then replaces its TXT file.
 */
#include "conversion/log_splitting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "base/file_error.h"
#include "base/file_io.h"
#include "conversion/line_count.h"
#include "conversion/log_formats.h"
#include "reference_split.h"
#include "tests/support/recording_progress.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thrown.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::writeBytes;

// Splits `log` in a fresh folder, the LOG file sizing the progress; compares every TXT file
// and every progress call with the pass-by-pass reference.
void expectSameAsReference(const std::string& log) {
    test::TempDir dir;
    writeBytes(dir / "SP.LOG", log);
    std::vector<std::string> calls;
    const SplitResult result = splitLogFile((dir / "SP.LOG").string(), (dir / "SP.LOG").string(),
                                            dir.path(), test::recordingProgress(calls));
    // ASSERT leaves only this helper, not the test that called it, so a loop over many logs goes
    // on with the next one.
    ASSERT_EQ(result.outcome, SplitResult::Outcome::Done);
    // The reference gets its maximum from countListLines too, so this comparison does not test the
    // line count itself.
    const test::ReferenceSplit expected = test::referenceSplit(log, countListLines(dir / "SP.LOG"));
    for (std::size_t i = 0; i < kInitials.size(); ++i) {
        EXPECT_EQ(readBytes(dir / txtFileName(kInitials[i])), expected.files[i])
            << kInitials[i] << " of " << testing::PrintToString(log);
    }
    EXPECT_EQ(calls, expected.calls) << testing::PrintToString(log);

    // The same passes on the bytes in memory give the same files.
    EXPECT_EQ(splitLogBytes(log, countListLinesIn(log), {}), expected.files)
        << testing::PrintToString(log);

    // Without a display (the sizing file is then not counted) the same files come out.
    test::TempDir quiet;
    writeBytes(quiet / "SP.LOG", log);
    splitLogFile((quiet / "SP.LOG").string(), (quiet / "SP.LOG").string(), quiet.path(), {});
    for (std::size_t i = 0; i < kInitials.size(); ++i) {
        EXPECT_EQ(readBytes(quiet / txtFileName(kInitials[i])), expected.files[i])
            << kInitials[i] << " without a display, of " << testing::PrintToString(log);
    }
}

// LOG lines that matter to the split, and some that are only noise.
const std::string kLines[] = {
    " 2009-12-31  20  SSB  .Q1ABC",
    " 2009-12-31  20  SSB  .Q1ABC",  // duplicates are kept
    " 2010-01-01  80   CW  .A1XYZ",
    " 2010-01-01 .25  SSB  .2ABC",   // band code .25 holds the selector ".2" first
    " 2010-01-01  20  S  .A1XYZ",    // "." in column 21
    " 2010-01-01  20  SSB  Q1ABC",   // no "."
    " 2010-01-01  20  SSB  .q1abc",  // lower case: no file
    " 2010-01-01  20  SSB  ./P",     // "/": no file
    " 2010-01-01  20  SSB  . ABC",
    " 2010-01-01  20  SSB  .Z9ZZZ   ",
    " 2010-01-01 .Z0  SSB  .Z9ZZZ",  // an earlier ".Z"
    "   .Z  ...     .....  .Z1",
    " 2010-01-01  20  SSB  .0ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRST",  // > 65
    "",
    "A1B",
    "\x1a",
    " 2010-01-01  20  SSB  .\xb1"
    "ABC",
};

TEST(LogSplitting, EdgeCasesMatchPassByPassSplit) {
    expectSameAsReference("");
    expectSameAsReference("\r\n");
    // Each line is tried as an unfinished last line, as a finished one, before a line without ".",
    // and between two selected lines with mixed breaks. In the last form a lone LF comes before it
    // and a CR directly followed by CR LF after it.
    for (const std::string& line : kLines) {
        expectSameAsReference(line);  // last line selected
        expectSameAsReference(line + "\r\n");
        expectSameAsReference(line + "\r\n" + kLines[5] + "\r\n");  // a line follows
        expectSameAsReference(kLines[0] + "\n" + line + "\r" + "\r\n" + kLines[2]);
    }
}

TEST(LogSplitting, RandomLogsMatchPassByPassSplit) {
    // The fixed seed repeats the same logs on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20091231);
    // CR LF stands twice to be drawn two times in five. The empty break joins two lines into one,
    // which puts a second "." far beyond column 23.
    const std::string breaks[] = {"\r\n", "\r\n", "\n", "\r", ""};
    for (int run = 0; run < 60; ++run) {
        std::string log;
        const int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < count; ++i) {
            log += kLines[random() % std::size(kLines)];
            log += breaks[random() % std::size(breaks)];
        }
        expectSameAsReference(log);
    }
}

// A LOG file of some megabytes: the TXT lines of the busiest initials fill many blocks of memory,
// the reads of the file end in the middle of lines, and a few lines are not plain.
TEST(LogSplitting, LargeLogMatchesPassByPassSplit) {
    std::mt19937 random(20260101);
    // Repeats set the weights: S is 5 of the 22 letters, so its file gets over a fifth of the
    // plain lines, while W or 0 gets one in 22.
    const std::string initials = "SSSSSOOOODDDUUKKWGE0Z9";
    std::string log;
    for (int i = 0; i < 150000; ++i) {
        // Each of the three special kinds comes up once in a thousand, about 150 times in the
        // whole log.
        const int kind = std::uniform_int_distribution<int>(0, 999)(random);
        if (kind == 0) {
            // There is no continue here: a plain line is added right behind the lone CR, so the CR
            // stands in the middle of the data and not before another break.
            log += kLines[random() % 3] + "\r";  // a lone CR
        } else if (kind == 1) {
            // The literal is in two parts because a hex escape takes every hex digit that follows
            // it, and A, B and C are hex digits.
            log +=
                " 2010-01-01  20  SSB  .A1\x1a"
                "ABC\r\n";  // Ctrl-Z inside a line
            continue;
        } else if (kind == 2) {
            // Lines are picked from the table by their place: 12 is the long one, 0 to 2 are plain
            // selected ones, and 5 is the one without ".". Inserting a line in the table shifts
            // these numbers.
            log += kLines[12] + "\n";  // longer than 65 columns
            continue;
        }
        // The fixed parts keep the "." in column 23. Zero to four extra Q's vary the line from 30
        // to 34 bytes with its break, so block and read borders fall at changing places within
        // lines.
        log += " 20" + std::to_string(10 + random() % 10) + "-01-0" +
               std::to_string(random() % 10) + "  20  FT8  ." +
               initials[random() % initials.size()] + std::string(random() % 5, 'Q') + "1ABC\r\n";
    }
    expectSameAsReference(log);
}

TEST(LogSplitting, FilesAndProgressOfASmallLog) {
    test::TempDir dir;
    writeBytes(dir / "SP.LOG",
               " 2009-12-31  20  SSB  .Q1ABC\r\n"
               " 2010-01-01  80   CW  .A1XYZ\r\n"
               " 2010-01-02  40   CW  .Q2DEF\r\n");
    // Five lines, the last without a break, against three in the LOG: "max 5" below shows that the
    // maximum comes from this file and not from the LOG.
    writeBytes(dir / "sp.adi", "1\r\n2\r\n3\r\n4\r\n5");
    writeBytes(dir / "Q.TXT", "an older Q.TXT, replaced");
    // If the file were overwritten without being emptied first, the end of this longer text would
    // remain behind the new line.
    writeBytes(dir / "A.TXT", "an older A.TXT, longer than the one that replaces it");
    std::vector<std::string> calls;
    const SplitResult result = splitLogFile((dir / "SP.LOG").string(), (dir / "sp.adi").string(),
                                            dir.path(), test::recordingProgress(calls));
    EXPECT_EQ(result.outcome, SplitResult::Outcome::Done);
    // The break after the last line is cut, so the file ends with the text of that line.
    EXPECT_EQ(readBytes(dir / "Q.TXT"),
              " 2009-12-31  20  SSB  Q1ABC\r\n 2010-01-02  40   CW  Q2DEF");
    EXPECT_EQ(readBytes(dir / "A.TXT"), " 2010-01-01  80   CW  A1XYZ");
    for (char initial : kInitials) {
        if (initial != 'A' && initial != 'Q') {
            EXPECT_EQ(std::filesystem::file_size(dir / txtFileName(initial)), 0u) << initial;
        }
    }
    // A pass with one step makes seven calls: new, max, caption, show, pos, update, close. A and Q
    // take two steps each, so the sum is 252 + 4 = 256.
    ASSERT_EQ(calls.size(), 36u * 7 + 2 + 2);  // one written line a pass; two in A and Q
    // The ten digits come before A in kInitials and take seven calls each, so pass A starts at
    // call 70. Its line is the second of three: pos 4 is the step for that line and pos 6 the one
    // at the end of the LOG, two for each line.
    const std::vector<std::string> passA(calls.begin() + 10 * 7, calls.begin() + 10 * 7 + 9);
    EXPECT_EQ(passA, (std::vector<std::string>{"new", "max 5", "caption Tworzę plik A.TXT", "show",
                                               "pos 4", "update", "pos 6", "update", "close"}));
}

TEST(LogSplitting, EmptyLogGivesThirtySixEmptyFiles) {
    test::TempDir dir;
    writeBytes(dir / "SP.LOG", "");
    std::vector<std::string> calls;
    splitLogFile((dir / "SP.LOG").string(), (dir / "SP.LOG").string(), dir.path(),
                 test::recordingProgress(calls));
    for (char initial : kInitials) {
        EXPECT_EQ(readBytes(dir / txtFileName(initial)), "");
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 36);
    // Even an empty LOG gives one step in each pass, at position 2, as if one line had been read.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pos 2"), 36);
}

TEST(LogSplitting, EmptyLogPathIsRefusedBeforeAnything) {
    test::TempDir dir;
    std::vector<std::string> calls;
    // An empty LOG path is reported by the outcome and not by an exception, and it is checked
    // before the sizing path, which is empty here too. With a LOG path given, an empty sizing path
    // is a file error, as UnreadablePickedAdifFailsFirst shows.
    const SplitResult result = splitLogFile("", "", dir.path(), test::recordingProgress(calls));
    EXPECT_EQ(result.outcome, SplitResult::Outcome::NoLogFile);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Splits expecting a file error naming `file` for `errnum`; returns the progress calls.
std::vector<std::string> expectSplitError(const std::string& log, const std::string& sizing,
                                          const std::filesystem::path& outputDir,
                                          const std::filesystem::path& file, int errnum) {
    // Declared outside the lambda, so the calls made before the throw can still be read after it.
    std::vector<std::string> calls;
    EXPECT_EQ(test::thrownMessage(
                  [&] { splitLogFile(log, sizing, outputDir, test::recordingProgress(calls)); }),
              fileErrorMessage(file.string(), errnum));
    return calls;
}

// A pass that fails before its first step: the display is made, sized and captioned, never shown,
// but still closed. "max 1" fits a sizing file of one line, such as the "x" in
// MissingLogTouchesNoFile.
const std::vector<std::string> kFailedFirstPass = {"new", "max 1", "caption Tworzę plik 0.TXT",
                                                   "close"};

TEST(LogSplitting, UnreadablePickedAdifFailsFirst) {
    test::TempDir dir;
    writeBytes(dir / "SP.LOG", " 2009-12-31  20  SSB  .Q1ABC\r\n");
    const std::string log = (dir / "SP.LOG").string();
    // No progress call at all: the sizing file is counted before the first display is made.
    EXPECT_TRUE(expectSplitError(log, "", dir.path(), "", ENOENT).empty());
    EXPECT_TRUE(
        expectSplitError(log, (dir / "none.adi").string(), dir.path(), dir / "none.adi", ENOENT)
            .empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "0.TXT"));

    // Without a display the picked file is not counted, but it must still be readable.
    std::filesystem::create_directory(dir / "folder.adi");
    // On POSIX systems a folder can be opened for reading and only the read fails, with EISDIR.
    // The check without a display therefore has to do more than find out whether the name exists.
    for (const auto& [sizing, errnum] :
         {std::pair{dir / "none.adi", ENOENT}, std::pair{dir / "folder.adi", EISDIR}}) {
        const std::string sizingPath = sizing.string();  // clang 14 captures no bindings
        EXPECT_EQ(test::thrownMessage([&] { splitLogFile(log, sizingPath, dir.path(), {}); }),
                  fileErrorMessage(sizingPath, errnum));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "0.TXT"));
}

TEST(LogSplitting, MissingLogTouchesNoFile) {
    test::TempDir dir;
    writeBytes(dir / "sp.adi", "x");
    writeBytes(dir / "0.TXT", "kept");
    const std::string adif = (dir / "sp.adi").string();
    EXPECT_EQ(expectSplitError((dir / "SP.LOG").string(), adif, dir.path(), dir / "SP.LOG", ENOENT),
              kFailedFirstPass);
    // Blanks are a name like any other.
    EXPECT_EQ(expectSplitError("   ", adif, dir.path(), "   ", ENOENT), kFailedFirstPass);
    // The LOG is opened before 0.TXT is emptied, so a wrong LOG path costs no earlier result.
    EXPECT_EQ(readBytes(dir / "0.TXT"), "kept");
}

TEST(LogSplitting, MissingOutputFolder) {
    test::TempDir dir;
    writeBytes(dir / "SP.LOG", "");
    const std::string log = (dir / "SP.LOG").string();
    // The LOG itself can be read here, so the first failure is creating 0.TXT; a missing output
    // folder is not created. The empty LOG counts as no lines, hence "max 0".
    EXPECT_EQ(expectSplitError(log, log, dir / "none", dir / "none" / "0.TXT", ENOENT),
              (std::vector<std::string>{"new", "max 0", "caption Tworzę plik 0.TXT", "close"}));
}

#ifndef _WIN32  // a full disk is /dev/full
TEST(LogSplitting, FailedPassKeepsEarlierFiles) {
    test::TempDir dir;
    writeBytes(dir / "SP.LOG",
               " 2009-12-31  20  SSB  .A1ABC\r\n"
               " 2009-12-31  20  SSB  .C1ABC\r\n"
               " 2009-12-31  20  SSB  .D1ABC\r\n");
    writeBytes(dir / "D.TXT", "old D");
    // Opening the link succeeds and only writing fails, with ENOSPC, so the error comes late in
    // the pass, after its steps have been shown.
    std::filesystem::create_symlink("/dev/full", dir / "C.TXT");
    const std::string log = (dir / "SP.LOG").string();
    const std::vector<std::string> calls =
        expectSplitError(log, log, dir.path(), dir / "C.TXT", ENOSPC);
    // Ten digits, A, B and the failing C make 13 passes; none is started after the failure.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "new"), 13);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 9, calls.end()),
              (std::vector<std::string>{"new", "max 3", "caption Tworzę plik C.TXT", "show",
                                        "pos 4", "update", "pos 6", "update", "close"}));
    // Passes that were finished keep their files, and later ones are not touched: D still has its
    // old text and E was never created. This holds only as long as TXT files are opened pass by
    // pass and not all at the start.
    EXPECT_EQ(readBytes(dir / "A.TXT"), " 2009-12-31  20  SSB  A1ABC");
    EXPECT_EQ(readBytes(dir / "B.TXT"), "");
    EXPECT_EQ(readBytes(dir / "D.TXT"), "old D");
    EXPECT_FALSE(std::filesystem::exists(dir / "E.TXT"));
}
#endif

TEST(LogSplitting, ReadOnlyTxtFileAndUnwritableFolder) {
    if (test::runningAsRoot()) {
        GTEST_SKIP() << "file modes do not stop root";
    }
    test::TempDir dir;
    writeBytes(dir / "SP.LOG", "");
    const std::string log = (dir / "SP.LOG").string();
    writeBytes(dir / "0.TXT", "kept");
    std::filesystem::permissions(dir / "0.TXT", std::filesystem::perms::owner_read);
    // The four calls are new, max, caption and close: the file cannot be opened for writing, so
    // the display is never shown.
    EXPECT_EQ(expectSplitError(log, log, dir.path(), dir / "0.TXT", EACCES).size(), 4u);
    EXPECT_EQ(readBytes(dir / "0.TXT"), "kept");

#ifndef _WIN32  // Windows does not keep anyone from writing into a read-only folder
    std::filesystem::create_directory(dir / "out");
    // Read and execute rights let the folder be entered, but no file can be created in it.
    std::filesystem::permissions(
        dir / "out", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    expectSplitError(log, log, dir / "out", dir / "out" / "0.TXT", EACCES);
#endif
}

TEST(LogSplitting, RunningTwiceGivesTheSameFiles) {
    test::TempDir dir;
    writeBytes(dir / "SP.LOG", " 2009-12-31  20  SSB  .Q1ABC\r\n 2009-12-31  20  SSB  .Q1ABC\r\n");
    const std::string log = (dir / "SP.LOG").string();
    splitLogFile(log, log, dir.path(), {});
    const std::string first = readBytes(dir / "Q.TXT");
    // The second run must replace the files and not append to them. The two equal lines stay two,
    // as duplicates within a LOG are kept.
    splitLogFile(log, log, dir.path(), {});
    EXPECT_EQ(readBytes(dir / "Q.TXT"), first);
    EXPECT_EQ(first, " 2009-12-31  20  SSB  Q1ABC\r\n 2009-12-31  20  SSB  Q1ABC");
}

TEST(LogSplitting, SelectedInitial) {
    // The result is the place in kInitials: ten digits, then Q as the letter after sixteen others,
    // gives 26.
    EXPECT_EQ(selectedInitial(" 2009-12-31  20  SSB  .Q1ABC"), 26);
    EXPECT_EQ(selectedInitial(" 2009-12-31  20  SSB  .0"), 0);
    // Only the first place where "." and the initial stand together counts. For 2 that is the band
    // code .25 in column 13, not column 23, so nothing is selected; .25 holds no ".3", so the next
    // line finds its 3 in column 23.
    EXPECT_EQ(selectedInitial(" 2010-01-01 .25  SSB  .2ABC"), -1);
    EXPECT_EQ(selectedInitial(" 2010-01-01 .25  SSB  .3ABC"), 3);
    EXPECT_EQ(selectedInitial(" 2009-12-31  20  SSB  ."), -1);
}

}  // namespace
}  // namespace tarnwick
