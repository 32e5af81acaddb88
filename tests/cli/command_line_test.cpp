// The rules every command shares: usage, help, version, and how bad usage is told.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tarnwick_version.h"
#include "tests/cli/run_cli.h"

namespace tarnwick {
namespace {

using test::runCli;

const std::string kUsage =
    "Usage: tarnwick-cli COMMAND [ARGUMENTS]\n"
    "       tarnwick-cli --help\n"
    "       tarnwick-cli --version\n"
    "\n"
    "Commands:\n"
    "  log ADIF_PATH\n"
    "      Creates the LOG file from the ADIF file and prints its name.\n"
    "  split LOG_PATH [--adif ADIF_PATH]\n"
    "      Splits the LOG file into 0.TXT ... Z.TXT in the current directory; the ADIF file, "
    "when given, sizes the progress bar.\n"
    "  upload --host H --remote-dir D --local-dir L --user U [--mode TEXT] [--port N] "
    "[--fingerprint SHA256:...] [--key FILE] [--search-page] [--changed-only]\n"
    "      Uploads L0.TXT ... LZ.TXT into D on the FTP server H (mode \"1\": passive, the "
    "default; port 21 unless given). The password comes from TARNWICK_FTP_PASSWORD, else "
    "~/.netrc, or is asked for. "
    "H as ftpes://HOST[:PORT], ftps://HOST[:PORT] or sftp://HOST[:PORT] uploads over TLS or SSH to "
    "a "
    "server whose certificate the system trusts, whose host key known_hosts holds, or whose "
    "fingerprint was given (--fingerprint) or trusted before (trust); SFTP also logs in with the "
    "key FILE (else ~/.ssh/id_ed25519, id_ecdsa, id_rsa).\n"
    "  publish --slot N [--watch] [--listen SOURCE[,SOURCE...]] [--allow CIDR[,CIDR...]] [--settle "
    "SECONDS] --user U [--mode TEXT] [--port N] "
    "[--fingerprint SHA256:...] [--key FILE] [--search-page] [--changed-only]\n"
    "      Creates the LOG file from station slot N's ADIF file, splits it into the slot's "
    "local directory and uploads that to the slot's host and remote directory (as Tarnwick.ini "
    "holds them), with stan.json, the log's state for the search page. The password comes from "
    "TARNWICK_FTP_PASSWORD, else ~/.netrc, or is asked for. "
    "H as ftpes://HOST[:PORT], ftps://HOST[:PORT] or sftp://HOST[:PORT] uploads over TLS or SSH to "
    "a "
    "server whose certificate the system trusts, whose host key known_hosts holds, or whose "
    "fingerprint was given (--fingerprint) or trusted before (trust); SFTP also logs in with the "
    "key FILE (else ~/.ssh/id_ed25519, id_ecdsa, id_rsa).\n"
    "  config\n"
    "      Prints the 16 values of Tarnwick.ini in key order, after the line \"; PATH\" that "
    "names the file read (beside the program; in ~/.config/tarnwick once installed from its "
    "package).\n"
    "  config set --slot N [--host H] [--remote-dir D] [--local-dir L] [--adif P]\n"
    "      Writes the given values of station slot N into Tarnwick.ini, as the server "
    "configuration window saves them; the other keys, comments and sections stay as "
    "they are.\n"
    "  search-page DIR [--title TEXT] [--qsl URL]\n"
    "      Writes the search page DIR/szukaj.html, which finds a call sign's QSOs in the TXT "
    "files beside it on a web server, and the index of prefixed calls DIR/prefiksy.txt made of "
    "DIR's TXT files, replacing earlier ones, and prints the page's path.\n"
    "  trust --host H [--port N] [--fingerprint SHA256:...]\n"
    "      Connects to the server H (ftpes://, ftps:// or sftp://), prints its fingerprint and "
    "remembers it for later uploads: with --fingerprint when it matches (else exit 2), without "
    "after a yes typed on the terminal.\n";

using Args = std::vector<std::string>;

// The option, its short form and the plain word must give the same text on stdout, with exit code
// 0 and nothing on stderr: help that was asked for is a result, not an error.
TEST(CommandLine, HelpListsEveryCommand) {
    for (const Args& args : std::vector<Args>{{"--help"}, {"-h"}, {"help"}}) {
        const test::ProcessResult run = runCli(args);
        // The arguments are printed with a failure because the loop runs several spellings through
        // the same checks.
        EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(args);
        EXPECT_EQ(run.out, kUsage) << testing::PrintToString(args);
        EXPECT_EQ(run.err, "");
    }
}

// A command's --help, wherever it stands and whatever else is wrong, gives its own usage.
TEST(CommandLine, HelpOfOneCommand) {
    // Each case gives the arguments and how the output must begin, so these commands' option lists
    // can change without touching the test. The cases put --help in different company: alone,
    // after a path ("SP.LOG"), after an unknown option ("--bogus"), which must not be reported
    // first, and after the two words of "config set", which has a usage of its own apart from
    // config's.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"log", "--help"},
         "Usage: tarnwick-cli log ADIF_PATH\n\n"
         "Creates the LOG file from the ADIF file and prints its name.\n"},
        {{"split", "SP.LOG", "-h"}, "Usage: tarnwick-cli split LOG_PATH [--adif ADIF_PATH]\n\n"},
        {{"publish", "--bogus", "--help"},
         "Usage: tarnwick-cli publish --slot N [--watch] [--listen SOURCE[,SOURCE...]] [--allow "
         "CIDR[,CIDR...]] [--settle SECONDS] --user U [--mode TEXT] "
         "[--port N] [--fingerprint SHA256:...] [--key FILE] [--search-page] [--changed-only]\n\n"},
        {{"config", "set", "--help"}, "Usage: tarnwick-cli config set --slot N [--host H] "},
        {{"search-page", "-h"},
         "Usage: tarnwick-cli search-page DIR [--title TEXT] [--qsl URL]\n\n"},
    };
    for (const auto& [args, start] : cases) {
        const test::ProcessResult run = runCli(args);
        EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(args);
        // Compares the beginning only and prints the whole output on failure, since the expected
        // start alone would not show where the two part.
        EXPECT_TRUE(run.out.starts_with(start)) << run.out;
        EXPECT_EQ(run.err, "");
    }

    // One command's help is checked in full, to fix the layout: the usage line, a blank line, the
    // description without the indent it has in kUsage, a blank line and the options in an aligned
    // column. The options upload requires besides --user are left out of the call, and that must
    // not keep the help from being shown.
    const test::ProcessResult upload = runCli({"upload", "--user", "u", "--help"});
    EXPECT_EQ(
        upload.out,
        "Usage: tarnwick-cli upload --host H --remote-dir D --local-dir L --user U "
        "[--mode TEXT] [--port N] [--fingerprint SHA256:...] [--key FILE] [--search-page] "
        "[--changed-only]\n\n"
        "Uploads L0.TXT ... LZ.TXT into D on the FTP server H (mode \"1\": passive, the "
        "default; port 21 unless given). The password comes from TARNWICK_FTP_PASSWORD, else "
        "~/.netrc, or is asked for. H as ftpes://HOST[:PORT], ftps://HOST[:PORT] or "
        "sftp://HOST[:PORT] uploads over TLS or SSH to a server whose certificate the system "
        "trusts, whose host key known_hosts holds, or whose fingerprint was given "
        "(--fingerprint) or trusted before (trust); SFTP also logs in with the key FILE (else "
        "~/.ssh/id_ed25519, id_ecdsa, id_rsa).\n\n"
        "Options:\n"
        "  --host H                  the FTP server's name or address\n"
        "  --remote-dir D            the directory on the server that receives the files\n"
        "  --local-dir L             the local directory, ending in a separator (its text "
        "comes before each name)\n"
        "  --user U                  the FTP user name\n"
        "  --mode TEXT               \"1\" (the default): passive data connections; else "
        "active\n"
        "  --port N                  the FTP server's port\n"
        "  --fingerprint SHA256:...  trusts the server showing this identity for this run\n"
        "  --key FILE                the SSH private key of an SFTP login\n"
        "  --search-page             also stores the local directory's szukaj.html after the "
        "TXT files\n"
        "  --changed-only            stores only the files whose bytes differ from those last "
        "stored there, each under a temporary name renamed over the old one\n");
}

// --version is also accepted behind a command's name and then gives the same line, with the
// program's name and not the command's.
TEST(CommandLine, Version) {
    for (const Args& args : std::vector<Args>{{"--version"}, {"config", "--version"}}) {
        const test::ProcessResult run = runCli(args);
        EXPECT_EQ(run.exitCode, 0);
        // The expected text is built from kVersion, so a new version number needs no change here.
        EXPECT_EQ(run.out, std::string("tarnwick-cli ") + kVersion + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// Each case: the arguments and the first line on stderr, before the usage line of the command
// (of tarnwick-cli when none was named).
TEST(CommandLine, BadUsageTellsWhatAndExitsTwo) {
    // The part of a message before its colon names the command, and the loop below relies on that
    // form. Several cases fix which mistake is told when there are more: upload with only --host
    // names --remote-dir as missing, and --user is named once the other three are there; a --host
    // given twice is reported although --remote-dir is missing too. Both spellings of an option
    // count as the same one, so "--adif a" followed by "--adif=b" is a repetition. After "--" the
    // words are paths, so "--adif" and "a" make two where split expects one.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{}, "no command given"},
        {{"bogus"}, "unknown command: bogus"},
        {{"--bogus"}, "unknown command: --bogus"},
        {{"log"}, "log: expected one ADIF_PATH"},
        {{"log", "a", "b"}, "log: expected one ADIF_PATH"},
        {{"log", "--bogus", "a"}, "log: unknown option --bogus"},
        {{"split"}, "split: expected one LOG_PATH"},
        {{"split", "SP.LOG", "--adif"}, "split: --adif needs a value"},
        {{"split", "--x=1", "SP.LOG"}, "split: unknown option --x"},
        {{"split", "--adif", "a", "--adif=b", "SP.LOG"}, "split: --adif given twice"},
        {{"split", "--", "--adif", "a"}, "split: expected one LOG_PATH"},
        {{"config", "x"}, "config: unexpected argument x"},
        {{"upload", "--host", "h"}, "upload: missing --remote-dir"},
        {{"upload", "--host", "h", "--remote-dir", "d", "--local-dir", "l"},
         "upload: missing --user"},
        {{"upload", "--host=h", "--host", "h"}, "upload: --host given twice"},
        {{"upload", "--password=secret"}, "upload: unknown option --password"},
        {{"publish", "--slot", "1", "--user", "u", "--port", "0"},
         "publish: --port needs a number from 1 to 65535"},
        {{"publish", "--slot", "1", "--user", "u", "--port", "+21"},
         "publish: --port needs a number from 1 to 65535"},
        {{"publish", "--slot", "5", "--user", "u"},
         "publish: --slot needs a station slot from 1 to 4"},
        {{"publish", "--slot", "x", "--user", "u"},
         "publish: --slot needs a station slot from 1 to 4"},
        {{"publish", "--slot", "1", "--user", "u", "--search-page=yes"},
         "publish: --search-page takes no value"},
        {{"upload", "--search-page", "--host", "h", "--search-page"},
         "upload: --search-page given twice"},
        {{"search-page"}, "search-page: expected one DIR"},
        {{"search-page", "d", "--title"}, "search-page: --title needs a value"},
    };
    // Usage lines by command name, with "" for bad usage that names no known command. A command
    // without an entry here is treated as unnamed and compared with the general line, so a first
    // case for config set or trust needs its entry as well.
    const std::map<std::string, std::string> usageLines = {
        {"",
         "COMMAND [ARGUMENTS], COMMAND one of: log, split, upload, publish, config, "
         "config set, search-page, trust"},
        {"log", "log ADIF_PATH"},
        {"split", "split LOG_PATH [--adif ADIF_PATH]"},
        {"config", "config"},
        {"upload",
         "upload --host H --remote-dir D --local-dir L --user U [--mode TEXT] [--port N] "
         "[--fingerprint SHA256:...] [--key FILE] [--search-page] [--changed-only]"},
        {"publish",
         "publish --slot N [--watch] [--listen SOURCE[,SOURCE...]] [--allow CIDR[,CIDR...]] "
         "[--settle SECONDS] --user U [--mode TEXT] [--port N] "
         "[--fingerprint SHA256:...] [--key FILE] [--search-page] [--changed-only]"},
        {"search-page", "search-page DIR [--title TEXT] [--qsl URL]"},
    };
    for (const auto& [args, message] : cases) {
        // "log: expected one ADIF_PATH" gives "log". "no command given" has no colon, so find
        // returns npos and substr keeps the whole message; "unknown command: bogus" gives "unknown
        // command". Neither of these is a key of the map, which marks the case as unnamed.
        const std::string command = message.substr(0, message.find(':'));
        const bool named = usageLines.contains(command);
        const test::ProcessResult run = runCli(args);
        // Code 2 sets bad usage apart from the 0 of the help and version runs.
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
        // Stderr must match as a whole, in three lines. For the case {"log"} they are
        // "tarnwick-cli: log: expected one ADIF_PATH", "Usage: tarnwick-cli log ADIF_PATH" and
        // "Try: tarnwick-cli log --help"; for an unnamed command the last is "Try: tarnwick-cli
        // --help". The exact match also shows that an unknown option is told by its name alone:
        // for "--password=secret" the value must not appear.
        EXPECT_EQ(run.err, "tarnwick-cli: " + message + "\nUsage: tarnwick-cli " +
                               usageLines.at(named ? command : "") + "\nTry: tarnwick-cli " +
                               (named ? command + " " : "") + "--help\n")
            << testing::PrintToString(args);
        // Nothing may reach stdout, so a script that captures the output does not take an error
        // text for a result.
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace tarnwick
