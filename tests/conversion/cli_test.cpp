// The command-line contract of `tarnwick-cli log` and `tarnwick-cli split`, run on the built
// program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "conversion/log_formats.h"
#include "tests/support/current_dir.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::writeBytes;

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so a'b becomes 'a'\''b'. Empty text becomes '', which is what lets the
// tests pass an empty path as a real argument instead of losing it.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Runs tarnwick-cli in `dir` with stdout and stderr caught in files beside it.
CliRun runCli(const test::TempDir& dir, const std::vector<std::string>& args) {
    // The relative names in the arguments resolve in the work folder, and the files the program
    // makes land there. With && the program does not run at all when cd fails, so it can't write
    // into the folder of the test run.
    std::string command = "cd " + quoted((dir / "work").string()) + " && " + quoted(TARNWICK_CLI);
    for (const std::string& arg : args) {
        command += " " + quoted(arg);
    }
    // Both files lie outside the work folder, so catching output never adds a file to it;
    // LogRefusals relies on that when it expects the folder to be empty. Each run truncates them,
    // so no text is left from the run before.
    command += " >" + quoted((dir / "out").string()) + " 2>" + quoted((dir / "err").string());
    const int status = std::system(command.c_str());
    // The value from std::system is a wait status, not an exit code, and has to be unpacked. If
    // the shell was ended by a signal the result is -1, which no test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(dir / "out"),
            readBytes(dir / "err")};
}

class Cli : public testing::Test {
  protected:
    // The folder must exist before runCli changes into it. Each test gets a fixture of its own, so
    // no files carry over between tests.
    Cli() { std::filesystem::create_directory(dir / "work"); }
    std::filesystem::path work(const std::string& name) const { return dir / "work" / name; }
    test::TempDir dir;
};

// The header has a line of its own, and the call is in lower case so that the expected Q1ABC also
// shows the change to capitals.
const std::string kAdif =
    "<EOH>\r\n<QSO_DATE:8>20091231<BAND:3>20M<MODE:3>SSB<CALL:5>q1abc<EOR>\r\n";

TEST_F(Cli, LogCreatesTheLogFile) {
    writeBytes(work("sp.adi"), kAdif);
    // The first run creates SP.LOG and the second meets it already there. The single line expected
    // below shows that the file is replaced, not appended to or refused.
    EXPECT_EQ(runCli(dir, {"log", "sp.adi"}).exitCode, 0);
    const CliRun run = runCli(dir, {"log", "sp.adi"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "SP.LOG\nPlik *.LOG utworzony, teraz go posortuj..\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readBytes(work("SP.LOG")), " 2009-12-31  20  SSB  .Q1ABC\r\n");

    // Here the extension is not cut off: sp.adi gives SP.LOG, but sp.txt gives SP.TXT.LOG.
    writeBytes(work("sp.txt"), kAdif);
    EXPECT_EQ(runCli(dir, {"log", "sp.txt"}).out,
              "SP.TXT.LOG\nPlik *.LOG utworzony, teraz go posortuj..\n");
}

TEST_F(Cli, LogRefusals) {
    // A refusal exits with 1, whereas file errors and bad usage exit with 2.
    const CliRun empty = runCli(dir, {"log", ""});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "Nie wybrano pliku ADIF !!\n");
    const CliRun missing = runCli(dir, {"log", "Logs/sp.adi"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Plik \"Logs/sp.adi\" nie znaleziony!\n");
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "work"));
}

TEST_F(Cli, LogErrorNamesTheFile) {
    writeBytes(work("sp.adi"), kAdif);
    // A folder under the LOG file's name makes opening it for writing fail, for root as well,
    // which file modes would not do.
    std::filesystem::create_directory(work("SP.LOG"));
    const CliRun run = runCli(dir, {"log", "sp.adi"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "Błąd pliku \"SP.LOG\": Is a directory\n");
}

TEST_F(Cli, BadUsage) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"log"},
                                               {"log", "a", "b"},
                                               {"log", "--bogus", "a"},
                                               {"split"},
                                               {"split", "SP.LOG", "--adif"},
                                               {"split", "--x", "SP.LOG"},
                                               {"split", "a", "b"}}) {
        const CliRun run = runCli(dir, args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
        // The usage text goes to stderr on bad usage, but to stdout when --help asks for it.
        EXPECT_NE(run.err.find("Usage: tarnwick-cli"), std::string::npos);
    }
    for (const char* command : {"log", "split"}) {
        const CliRun help = runCli(dir, {command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("split LOG_PATH [--adif ADIF_PATH]"), std::string::npos);
    }
}

TEST_F(Cli, SplitWritesTheTxtFilesIntoTheCurrentDirectory) {
    writeBytes(work("sp.adi"), kAdif);
    ASSERT_EQ(runCli(dir, {"log", "sp.adi"}).exitCode, 0);
    // The ADIF path is optional, may follow --adif as the next argument or after an equals sign,
    // and may stand before or after the LOG path. Every form must give the same files, rewritten
    // on each pass.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"split", "SP.LOG"},
                                               {"split", "SP.LOG", "--adif", "sp.adi"},
                                               {"split", "--adif=sp.adi", "SP.LOG"}}) {
        const CliRun run = runCli(dir, args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "Sortowanie plików zakończone !!!\n");
        EXPECT_EQ(run.err, "");
        // The first character of the call picks the file, so Q1ABC goes to Q.TXT. The dot before
        // the call and the line break after the last line are both gone.
        EXPECT_EQ(readBytes(work("Q.TXT")), " 2009-12-31  20  SSB  Q1ABC");
        EXPECT_EQ(readBytes(work("Z.TXT")), "");
    }
}

TEST_F(Cli, SplitRefusalAndErrorsTouchNoTxtFile) {
    writeBytes(work("SP.LOG"), " 2009-12-31  20  SSB  .01ABC\r\n");
    // The call 01ABC belongs in 0.TXT, so a split that got as far as writing would replace this
    // text.
    writeBytes(work("0.TXT"), "kept");
    // The missing ADIF file plays no part here: the empty LOG path is refused first, with exit
    // code 1 and not 2.
    const CliRun empty = runCli(dir, {"split", "", "--adif", "none.adi"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "Brak pliku *.LOG !!\n");

    const CliRun noAdif = runCli(dir, {"split", "SP.LOG", "--adif", "none.adi"});
    EXPECT_EQ(noAdif.exitCode, 2);
    EXPECT_EQ(noAdif.err, "Błąd pliku \"none.adi\": No such file or directory\n");

    const CliRun noLog = runCli(dir, {"split", "none.log"});
    EXPECT_EQ(noLog.exitCode, 2);
    EXPECT_EQ(noLog.err, "Błąd pliku \"none.log\": No such file or directory\n");
    EXPECT_EQ(noLog.out, "");
    EXPECT_EQ(readBytes(work("0.TXT")), "kept");
    EXPECT_FALSE(std::filesystem::exists(work("1.TXT")));
}

TEST_F(Cli, SplitFailingTxtFileKeepsEarlierFiles) {
    writeBytes(work("SP.LOG"), " 2009-12-31  20  SSB  .01ABC\r\n");
    // The folder blocks one file in the middle of the sequence. 0.TXT already holds its line and
    // 4.TXT is empty by then, while 6.TXT is never made, because the split stops at the first
    // failure and does not undo what it wrote.
    std::filesystem::create_directory(work("5.TXT"));
    const CliRun run = runCli(dir, {"split", "SP.LOG"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "Błąd pliku \"5.TXT\": Is a directory\n");
    EXPECT_EQ(readBytes(work("0.TXT")), " 2009-12-31  20  SSB  01ABC");
    EXPECT_EQ(readBytes(work("4.TXT")), "");
    EXPECT_FALSE(std::filesystem::exists(work("6.TXT")));
}

}  // namespace
}  // namespace tarnwick
