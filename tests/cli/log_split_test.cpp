// `log` and `split`: the files they write, what they print, their refusals and errors.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/run_cli.h"
#include "tests/support/current_dir.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::runCli;
using test::writeBytes;

// Every test runs in a folder of its own.
class CliLogSplit : public testing::Test {
  protected:
    // Declared before `current`, which takes its path: members are built in this order and
    // destroyed in reverse, so `current` ends while the folder's owner still lives.
    test::TempDir dir;
    test::CurrentDir current{dir.path()};
};

// The number in each tag is the length of its value, so a changed value needs its number changed
// too. Lower-case q1abc and band 20M show the conversion: the log line has Q1ABC and 20.
const std::string kAdif =
    "<EOH>\r\n<QSO_DATE:8>20091231<BAND:3>20M<MODE:3>SSB<CALL:5>q1abc<EOR>\r\n";

TEST_F(CliLogSplit, LogCreatesTheLogFile) {
    writeBytes(dir / "sp.adi", kAdif);
    EXPECT_EQ(runCli({"log", "sp.adi"}).exitCode, 0);
    const test::ProcessResult run = runCli({"log", "sp.adi"});  // over the first one
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "SP.LOG\nPlik *.LOG utworzony, teraz go posortuj..\n");
    EXPECT_EQ(run.err, "");
    // One line after two runs: the second replaced the file and did not append to it.
    EXPECT_EQ(readBytes(dir / "SP.LOG"), " 2009-12-31  20  SSB  .Q1ABC\r\n");

    writeBytes(dir / "sp.txt", kAdif);
    // Here .LOG is added to the whole upper-cased name, while sp.adi above had its extension
    // replaced.
    EXPECT_EQ(runCli({"log", "sp.txt"}).out,
              "SP.TXT.LOG\nPlik *.LOG utworzony, teraz go posortuj..\n");
}

// Refusals exit with 1, before any file is made; a file that fails in use exits with 2, as in the
// next test.
TEST_F(CliLogSplit, LogRefusals) {
    const test::ProcessResult empty = runCli({"log", ""});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "Nie wybrano pliku ADIF !!\n");
    const test::ProcessResult missing = runCli({"log", "Logs/sp.adi"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Plik \"Logs/sp.adi\" nie znaleziony!\n");
    EXPECT_EQ(missing.out, "");
    // After "--" and alone, a leading "-" is part of the path.
    EXPECT_EQ(runCli({"log", "--", "-x.adi"}).err, "Plik \"-x.adi\" nie znaleziony!\n");
    EXPECT_EQ(runCli({"log", "-"}).err, "Plik \"-\" nie znaleziony!\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(CliLogSplit, LogErrorNamesTheFile) {
    writeBytes(dir / "sp.adi", kAdif);
    // A folder under the output's name makes the write fail while the input stays readable, so the
    // message must name SP.LOG, not sp.adi.
    std::filesystem::create_directory(dir / "SP.LOG");
    const test::ProcessResult run = runCli({"log", "sp.adi"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "Błąd pliku \"SP.LOG\": Is a directory\n");
}

TEST_F(CliLogSplit, SplitWritesTxtFilesHere) {
    writeBytes(dir / "sp.adi", kAdif);
    // Fatal, since every split below reads this SP.LOG.
    ASSERT_EQ(runCli({"log", "sp.adi"}).exitCode, 0);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"split", "SP.LOG"},
                                               {"split", "SP.LOG", "--adif", "sp.adi"},
                                               {"split", "--adif=sp.adi", "SP.LOG"}}) {
        const test::ProcessResult run = runCli(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "Sortowanie plików zakończone !!!\n");
        EXPECT_EQ(run.err, "");
        // The same bytes after each of the three runs: files are replaced, the dot before the call
        // is dropped and the last line has no line end.
        EXPECT_EQ(readBytes(dir / "Q.TXT"), " 2009-12-31  20  SSB  Q1ABC");
        // No call begins with Z, yet its file is made, empty.
        EXPECT_EQ(readBytes(dir / "Z.TXT"), "");
    }
}

TEST_F(CliLogSplit, SplitRefusalAndErrorsKeepTxt) {
    writeBytes(dir / "SP.LOG", " 2009-12-31  20  SSB  .01ABC\r\n");
    // The call 01ABC belongs in 0.TXT, so a split that began writing would replace "kept".
    writeBytes(dir / "0.TXT", "kept");
    // Both paths are bad here; the empty log path is the one reported.
    const test::ProcessResult empty = runCli({"split", "", "--adif", "none.adi"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "Brak pliku *.LOG !!\n");

    const test::ProcessResult noAdif = runCli({"split", "SP.LOG", "--adif", "none.adi"});
    EXPECT_EQ(noAdif.exitCode, 2);
    EXPECT_EQ(noAdif.err, "Błąd pliku \"none.adi\": No such file or directory\n");

    const test::ProcessResult noLog = runCli({"split", "none.log"});
    EXPECT_EQ(noLog.exitCode, 2);
    EXPECT_EQ(noLog.err, "Błąd pliku \"none.log\": No such file or directory\n");
    EXPECT_EQ(noLog.out, "");
    EXPECT_EQ(readBytes(dir / "0.TXT"), "kept");
    // A split makes files for unused characters too, so a missing 1.TXT shows that none was begun.
    EXPECT_FALSE(std::filesystem::exists(dir / "1.TXT"));
}

TEST_F(CliLogSplit, SplitFailureKeepsEarlierFiles) {
    writeBytes(dir / "SP.LOG", " 2009-12-31  20  SSB  .01ABC\r\n");
    // Files are written in order from 0.TXT, so the split stops at 5.TXT: 0 to 4 stay as written,
    // with no rollback, and 6.TXT is never reached.
    std::filesystem::create_directory(dir / "5.TXT");
    const test::ProcessResult run = runCli({"split", "SP.LOG"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "Błąd pliku \"5.TXT\": Is a directory\n");
    EXPECT_EQ(readBytes(dir / "0.TXT"), " 2009-12-31  20  SSB  01ABC");
    EXPECT_EQ(readBytes(dir / "4.TXT"), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "6.TXT"));
}

}  // namespace
}  // namespace tarnwick
