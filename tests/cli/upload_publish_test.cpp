// `upload`, `publish` and `config` against the FTP test server, with the configuration file in
// the test's folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/station_choices.h"
#include "publish/upload.h"
#include "tests/cli/run_cli.h"
#include "tests/cli/upload_fixture.h"
#include "tests/support/config_folder.h"
#include "tests/support/environment.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::runCli;
using test::writeBytes;

// Splits at each LF and drops the LF itself. Text after the last LF is left out: "a\nb" gives just
// "a", and an empty text gives no lines, so the sizes checked below count finished lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
        result.push_back(text.substr(start, lf - start));
    }
    return result;
}

// The password comes from the environment: in-process runs never ask on a terminal.
class CliUpload : public test::UploadFixture {
  protected:
    // The override replaces the fixture's own set-up, so that one has to be called here. The
    // variable belongs to the whole process, which is why TearDown removes it again before another
    // test runs.
    void SetUp() override {
        FtpFixture::SetUp();
        test::setEnvironmentVariable("TARNWICK_FTP_PASSWORD", "secret");
    }
    void TearDown() override { test::unsetEnvironmentVariable("TARNWICK_FTP_PASSWORD"); }
    test::ConfigFolder config_;

    // Slot `slot` of the configuration file: this server, its "/logs", the ADIF file and the
    // local directory given.
    void configure(int slot, const std::string& adif, const std::string& localDir) {
        // Starts from the stored values, so that calls for different slots add up: a test can fill
        // slots 1, 2 and 4 one after another without losing the earlier ones.
        ConfigValues values = loadConfiguration(configDir());
        values[slotKeyIndex(SlotRow::Host, slot)] = "127.0.0.1";
        values[slotKeyIndex(SlotRow::RemoteDir, slot)] = "/logs";
        values[slotKeyIndex(SlotRow::LocalDir, slot)] = localDir;
        values[slotKeyIndex(SlotRow::AdifPath, slot)] = adif;
        saveConfiguration(configDir(), values);
    }
    // Host, directories and ADIF file come from the configured slot; only the user and the port
    // are given here. The port is read from the server at the time of the call, so the server has
    // to be started first.
    std::vector<std::string> publishArgs(int slot) {
        return {"publish", "--slot", std::to_string(slot),           "--user",
                "ham",     "--port", std::to_string(server().port())};
    }
};

TEST_F(CliUpload, UploadPrintsEveryLogLine) {
    startServer();
    writeTxtFiles();
    std::vector<std::string> args = uploadArgs();
    args.insert(args.end(), {"--mode", "0"});
    const test::ProcessResult r = runCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto out = lines(r.out);
    // Each of the 36 files logs two lines, which makes 72; the other four lines open and close the
    // session.
    ASSERT_EQ(out.size(), 76u) << r.out;
    // The first 19 characters are the time stamp, which differs from run to run, so the comparison
    // starts after it.
    EXPECT_EQ(out.front().substr(19), " Start..");
    EXPECT_EQ(out.back().substr(19), " ROZŁĄCZONY.. !!");
    EXPECT_EQ(storedNames().size(), 36u);
    // EPRT is the FTP command that announces the client's port for an active transfer, so finding
    // it shows that mode 0 reached the transfer code. The commands carry arguments, hence the
    // comparison of the beginning only.
    const auto commands = server().commands();
    EXPECT_NE(std::find_if(commands.begin(), commands.end(),
                           [](const std::string& c) { return c.rfind("EPRT", 0) == 0; }),
              commands.end());
}

TEST_F(CliUpload, UploadRefusalsExitOne) {
    startServer();
    // No TXT files exist in this run either, so the message also shows that the empty user is
    // noticed before the missing files.
    const test::ProcessResult noUser = runCli(uploadArgs(""));
    EXPECT_EQ(noUser.exitCode, 1);
    EXPECT_EQ(noUser.err, std::string(kUploadFieldsMissing) + "\n");
    const test::ProcessResult noFiles = runCli(uploadArgs());
    EXPECT_EQ(noFiles.exitCode, 1);
    EXPECT_EQ(noFiles.err, std::string(kNoTxtFilesToUpload) + "\n");
}

TEST_F(CliUpload, UploadFailuresExitTwo) {
    startServer({"refuse-login"});
    const test::ProcessResult login = runCli(uploadArgs());
    EXPECT_EQ(login.exitCode, 2);
    EXPECT_EQ(login.err, "530 Login refused.\n");

    startServer({"refuse-cwd"});
    writeTxtFiles();
    const test::ProcessResult cwd = runCli(uploadArgs());
    EXPECT_EQ(cwd.exitCode, 2);
    EXPECT_EQ(cwd.err, "550 No access to this directory.\n");
    // A complete upload logs 76 lines; three mean that the run ended before it logged any file.
    EXPECT_EQ(lines(cwd.out).size(), 3u);
}

// --search-page stores szukaj.html after the 36 TXT files, logged as they are; a page that is
// missing or refused fails the upload after the TXT files landed, and the log names it.
TEST_F(CliUpload, UploadWithSearchPage) {
    // The fault concerns the page alone, so the TXT files are still accepted. It has no part in
    // the first run, where the page is missing locally, and takes effect in the second.
    startServer({"refuse-stor:szukaj.html"});
    writeTxtFiles();
    // A function and not a fixed list: the server is started anew further down, and each call
    // reads the port of the one then running.
    const auto args = [this] {
        std::vector<std::string> a = uploadArgs();
        a.push_back("--search-page");
        return a;
    };

    const test::ProcessResult missing = runCli(args());
    EXPECT_EQ(missing.exitCode, 2);
    // The error text gives the full local path, while the log line checked below has the file name
    // only.
    EXPECT_NE(missing.err.find((local() / "szukaj.html").string()), std::string::npos)
        << missing.err;
    auto out = lines(missing.out);
    // The page that fails adds one line to the usual 76, where a stored one adds two. The last TXT
    // file takes indexes 72 and 73, so the page is at 74.
    ASSERT_EQ(out.size(), 77u) << missing.out;
    EXPECT_EQ(out[74].substr(19), " Nie wysłano pliku.. \"szukaj.html\"");
    EXPECT_EQ(out[76].substr(19), " ROZŁĄCZONY.. !!");
    EXPECT_EQ(storedNames().size(), 36u);

    writeBytes(local() / "szukaj.html", "<!DOCTYPE html>\r\n<title>Log</title>\n");
    const test::ProcessResult refused = runCli(args());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "553 Storing szukaj.html refused.\n");
    EXPECT_EQ(lines(refused.out)[74].substr(19), " Nie wysłano pliku.. \"szukaj.html\"");

    // The same local files go to a server without faults. The 36 TXT files are stored over their
    // earlier copies, so the page brings the count to 37.
    startServer();
    const test::ProcessResult stored = runCli(args());
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    out = lines(stored.out);
    ASSERT_EQ(out.size(), 78u) << stored.out;
    EXPECT_EQ(out[72].substr(19), " Wysyłam plik.. \"Z.TXT\"");
    EXPECT_EQ(out[74].substr(19), " Wysyłam plik.. \"szukaj.html\"");
    EXPECT_EQ(out[75].substr(19), " Wysłany..");
    EXPECT_EQ(storedNames().size(), 37u);
    EXPECT_EQ(readBytes(remoteDir() / "szukaj.html"), readBytes(local() / "szukaj.html"));
    const auto commands = server().commands();
    // One more command follows the STOR of the page, so next to last means that no other file was
    // sent after it.
    EXPECT_EQ(commands[commands.size() - 2], "STOR szukaj.html");
}

TEST_F(CliUpload, PasswordNeverFromCommandLine) {
    startServer();
    writeTxtFiles();
    // Three spellings of a password option: a separate value, a value after an equals sign and the
    // short form. Each has to end as a usage error whose text does not repeat the value.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {"--password", "secret"}, {"--password=secret"}, {"-p", "secret"}}) {
        std::vector<std::string> args = uploadArgs();
        args.insert(args.end(), extra.begin(), extra.end());
        const test::ProcessResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.find("secret"), std::string::npos) << r.err;
    }
    // The empty list covers all three runs: the arguments are refused before anything is sent to
    // the server.
    EXPECT_TRUE(server().commands().empty());
}

TEST_F(CliUpload, PublishCarriesAdifToServer) {
    startServer();
    const fs::path adif = local() / "sp9xyz.adi";
    // In ADIF the number after the colon is the length of the value: 6 for SP9XYZ, 5 for DL1AB, 8
    // for a date. The two calls begin with different letters, so they end up in different TXT
    // files.
    writeBytes(adif,
               "Log\r\n<EOH>\r\n<CALL:6>SP9XYZ <QSO_DATE:8>20240305 <BAND:3>20M <MODE:2>CW "
               "<EOR>\r\n<CALL:5>DL1AB <QSO_DATE:8>20240306 <BAND:3>40M <MODE:3>SSB <EOR>\r\n");
    configure(3, adif.string(), local().string());  // no separator at the end

    const test::ProcessResult r = runCli(publishArgs(3));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    // Three lines of the conversion come before the 76 of the upload, 79 in all. The first is the
    // path of the LOG file, named after the ADIF file in capitals.
    ASSERT_EQ(out.size(), 3u + 76u) << r.out;
#ifdef _WIN32
    // On Windows the whole path is in capitals: the same file for its file system.
    EXPECT_TRUE(fs::equivalent(out[0], local() / "SP9XYZ.LOG")) << out[0];
#else
    EXPECT_EQ(out[0], (local() / "SP9XYZ.LOG").string());
#endif
    EXPECT_EQ(out[2], "Sortowanie plików zakończone !!!");

    // Two QSOs still give 36 files, so the initials without a QSO have theirs too.
    EXPECT_EQ(storedNames().size(), 36u);
    for (const std::string& name : storedNames()) {
        EXPECT_EQ(readBytes(remoteDir() / name), readBytes(local() / name)) << name;
    }
    // Equal bytes on both sides would also hold for files without any QSO, so these two lines
    // check that each call is in the file of its initial.
    EXPECT_NE(readBytes(remoteDir() / "S.TXT").find("SP9XYZ"), std::string::npos);
    EXPECT_NE(readBytes(remoteDir() / "D.TXT").find("DL1AB"), std::string::npos);
}

// publish --search-page stores the page of the local directory with its companions; one
// that is not there is made first: the title chosen for the station in the window, else one
// with the station's call; a page that is there is kept.
TEST_F(CliUpload, PublishMakesTheMissingSearchPage) {
    startServer({}, "sp9xyz");
    writeBytes(local() / "sp.adi", "<EOH>\r\n<CALL:5>DL1AB <MODE:2>CW <EOR>\r\n");
    configure(1, (local() / "sp.adi").string(), local().string());
    // Each run uses the same arguments; what differs between the three runs is the page on disk
    // and the choices saved for the station.
    const auto run = [&] {
        return runCli({"publish", "--slot", "1", "--user", "sp9xyz", "--port",
                       std::to_string(server().port()), "--search-page"});
    };
    const std::string made = "Utworzono stronę wyszukiwarki " + (local() / "szukaj.html").string();

    test::ProcessResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out)[0], made);
    const std::string page = readBytes(local() / "szukaj.html");
    // The user was given in small letters, and the call in the title is in capitals.
    EXPECT_NE(page.find("<title>Log stacji SP9XYZ</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1 id=\"title\">Log stacji SP9XYZ</h1>"), std::string::npos);
    for (const char* name : {"szukaj.html", "prefiksy.txt", "stan.json"}) {
        EXPECT_EQ(readBytes(remoteDir() / name), readBytes(local() / name)) << name;
    }
    // The 36 TXT files, the page, prefiksy.txt and stan.json make 39.
    EXPECT_EQ(storedNames().size(), 39u);

    // A page of the station's own is kept and stored as it is.
    writeBytes(local() / "szukaj.html", "<!DOCTYPE html>\r\n<title>Moja strona</title>\n");
    r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(lines(r.out)[0], made);
    EXPECT_EQ(readBytes(remoteDir() / "szukaj.html"),
              "<!DOCTYPE html>\r\n<title>Moja strona</title>\n");

    // The title and QSL address chosen in the window win over the call.
    fs::remove(local() / "szukaj.html");
    saveStationChoices(configDir(), 1,
                       {.searchPage = true, .title = "Zawody", .qslAddress = "https://qsl.pl/"});
    r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out)[0], made);
    EXPECT_NE(readBytes(remoteDir() / "szukaj.html").find("<title>Zawody</title>"),
              std::string::npos);
    EXPECT_NE(readBytes(remoteDir() / "szukaj.html")
                  .find("<meta name=\"qsl\" content=\"https://qsl.pl/\">"),
              std::string::npos);
}

TEST_F(CliUpload, PublishRefusesIncompleteSlot) {
    startServer();
    // Slot 1 lacks the ADIF path and slot 2 the local directory. The file x.adi is never written,
    // so the second message also shows that the settings are checked before the ADIF file is read.
    configure(1, "", local().string());
    configure(2, (local() / "x.adi").string(), "");
    const test::ProcessResult noAdif = runCli(publishArgs(1));
    EXPECT_EQ(noAdif.exitCode, 1);
    EXPECT_EQ(noAdif.err,
              "Stacja 1 nie ma ścieżki pliku ADIF w pliku Tarnwick.ini (sekcja \"Sciezka ADIF\", "
              "klucz ADIF1)\n");
    const test::ProcessResult noLocal = runCli(publishArgs(2));
    EXPECT_EQ(noLocal.exitCode, 1);
    EXPECT_EQ(noLocal.err,
              "Stacja 2 nie ma katalogu lokalnego w pliku Tarnwick.ini (sekcja \"Katalog "
              "lokalny\", klucz Lokalny2)\n");

    // An empty password is a missing one: refused before the LOG file is made.
    configure(4, (local() / "sp.adi").string(), local().string());
    writeBytes(local() / "sp.adi", "<EOH>\r\n<CALL:5>DL1AB <EOR>\r\n");
    test::setEnvironmentVariable("TARNWICK_FTP_PASSWORD", "");
    const test::ProcessResult noPassword = runCli(publishArgs(4));
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_EQ(
        noPassword.err.rfind("Brak hasła FTP: nie podaje go zmienna TARNWICK_FTP_PASSWORD", 0), 0u)
        << noPassword.err;
    // SP.LOG is the name a conversion of sp.adi would give.
    EXPECT_FALSE(fs::exists(local() / "SP.LOG"));
    EXPECT_TRUE(server().commands().empty());
}

TEST_F(CliUpload, ConfigPrintsTheFile) {
    ConfigValues values;
    values[slotKeyIndex(SlotRow::Host, 1)] = "ftp.example.org";
    values[slotKeyIndex(SlotRow::AdifPath, 4)] = "/home/ham/sp.adi";
    saveConfiguration(configDir(), values);
    const test::ProcessResult r = runCli({"config"});
    EXPECT_EQ(r.exitCode, 0);
    auto out = lines(r.out);
    // One line with the path, then four sections of a header and four keys: 1 + 4 * 5 = 21. Keys
    // without a value are printed too.
    ASSERT_EQ(out.size(), 21u);
    EXPECT_EQ(out[0], "; " + configFilePath(configDir()).string());
    // Without the path line, each section begins at a multiple of five: the fourth at 15, with its
    // fourth key at 19.
    out.erase(out.begin());
    EXPECT_EQ(out[0], "[Host]");
    EXPECT_EQ(out[1], "Adres1=ftp.example.org");
    EXPECT_EQ(out[2], "Adres2=");
    EXPECT_EQ(out[15], "[Sciezka ADIF]");
    EXPECT_EQ(out[19], "ADIF4=/home/ham/sp.adi");
}

// Only the named keys of the slot change; comments, a foreign section, blanks and line ends
// stay. A missing key is added to its section.
TEST_F(CliUpload, ConfigSetWritesTheNamedKeysOnly) {
    const fs::path path = configFilePath(configDir());
    // The space before the first equals sign and the Adres1 of the foreign section are there on
    // purpose: the first has to survive the change of the value, and the second must not be taken
    // for the key of [Host].
    const std::string before =
        "; stacja\r\n[Host]\r\nAdres1 = stary\r\nAdres2=b\r\n\r\n[Obca]\r\nAdres1=x\r\n"
        "[Katalog FTP]\r\nKatalog1=/k\r\n";
    writeBytes(path, before);
    const test::ProcessResult r = runCli({"config", "set", "--slot", "1", "--host",
                                          "ftp.example.pl", "--remote-dir", "/\xA3\xF3\x64\x9F"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(readBytes(path),
              "; stacja\r\n[Host]\r\nAdres1 =ftp.example.pl\r\nAdres2=b\r\n\r\n[Obca]\r\n"
              "Adres1=x\r\n[Katalog FTP]\r\nKatalog1=/\xA3\xF3\x64\x9F\r\n");

    // The slot is given with an equals sign here, a form the command takes as well. The file has
    // no section for the ADIF paths yet, so its header is added at the end together with the key.
    const test::ProcessResult adif = runCli({"config", "set", "--slot=4", "--adif", "/a.adi"});
    EXPECT_EQ(adif.exitCode, 0) << adif.err;
    EXPECT_TRUE(readBytes(path).ends_with("\r\n[Sciezka ADIF]\r\nADIF4=/a.adi\r\n"));
}

TEST_F(CliUpload, ConfigSetRefusals) {
    const fs::path path = configFilePath(configDir());
    writeBytes(path, "[Host]\r\n");
    // Each entry pairs the arguments with the message expected: no slot, a slot just above the
    // range of 1 to 4, and a slot without any value to set. They are usage errors, so the exit
    // code is 2.
    const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
        {{"config", "set", "--host", "h"}, "config set: missing --slot"},
        {{"config", "set", "--slot", "5", "--host", "h"},
         "config set: --slot needs a station slot from 1 to 4"},
        {{"config", "set", "--slot", "1"},
         "config set: nothing to set: give --host, --remote-dir, --local-dir or --adif"},
    };
    for (const auto& [args, message] : usage) {
        const test::ProcessResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.starts_with("tarnwick-cli: " + message +
                                      "\nUsage: tarnwick-cli config set --slot N"))
            << r.err;
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    const test::ProcessResult readOnly = runCli({"config", "set", "--slot", "1", "--host", "h"});
    EXPECT_EQ(readOnly.exitCode, 2);
    EXPECT_EQ(readOnly.err, "Unable to write to " + path.string() + "\n");
    // Checks the earlier runs as well: neither the usage errors nor the failed write changed the
    // file.
    EXPECT_EQ(readBytes(path), "[Host]\r\n");
}

// The remote directory and the user name reach the server as their bytes (here
// Windows-1250); the log line shows the directory decoded.
TEST_F(CliUpload, PublishSendsTheStoredBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "the test FTP server runs on the build machine, which names the folder by "
                    "other bytes than Wine's Windows-1250 name of it";
#endif
    // The Windows-1250 bytes of "Łódź". The d is written as \x64 because a plain d after \xF3
    // would be read as one more hex digit of that escape.
    const std::string lodz = "\xA3\xF3\x64\x9F";
    const std::string user = "\xA3ukasz";
    startServer({}, user);
    // The folder on the server's side carries the same raw bytes, so CWD succeeds only if they
    // arrive unchanged.
    fs::create_directories(root() / lodz);
    const fs::path adif = local() / "sp.adi";
    writeBytes(adif,
               "Log\r\n<EOH>\r\n<CALL:5>DL1AB <QSO_DATE:8>20240306 <BAND:3>40M <MODE:3>SSB "
               "<EOR>\r\n");
    configure(2, adif.string(), localPrefix());
    // Has to come after configure, which sets the remote directory to "/logs"; this replaces that
    // one value and leaves the rest of the slot.
    saveConfigValue(configDir(), slotKeyIndex(SlotRow::RemoteDir, 2), "/" + lodz);

    const test::ProcessResult r = runCli(
        {"publish", "--slot", "2", "--user", user, "--port", std::to_string(server().port())});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto commands = server().commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "USER " + user), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "CWD /" + lodz), 1);
    // The same name in UTF-8: \xA3 has become \xC5\x81, \xF3 has become \xC3\xB3 and \x9F has
    // become \xC5\xBA, while the d stays one byte.
    EXPECT_NE(r.out.find(" Zmiana katalogu na /\xC5\x81\xC3\xB3\x64\xC5\xBA\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(root() / lodz / "D.TXT"));
}

}  // namespace
}  // namespace tarnwick
