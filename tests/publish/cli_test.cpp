// tarnwick-cli upload / publish / config through the built program, against the test server.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "publish/upload.h"
#include "tests/publish/ftp_fixture.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// exitCode is the program's own exit status. It is -1 when a signal ended the program, and 127
// when the child could not change directory or start the program.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` in `cwd`, stdin from /dev/null, TARNWICK_FTP_PASSWORD set to
// `password` or unset.
CliRun runProgram(const fs::path& program, const std::vector<std::string>& args,
                  const fs::path& cwd, const std::optional<std::string>& password) {
    // The output goes to files, not pipes, so the parent can wait for the program first and read
    // afterwards, however much it prints. The child opens these paths after its chdir, so `cwd`
    // has to be absolute.
    const fs::path out = cwd / ".cli-out";
    const fs::path err = cwd / ".cli-err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<std::string> all = {program.string()};
        all.insert(all.end(), args.begin(), args.end());
        // argv points into the strings of `all`, so `all` must not change once the pointers are
        // taken. execv also needs the null pointer that ends the list.
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (::chdir(cwd.c_str()) != 0) {
            ::_exit(127);
        }
        ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        // This runs in the child, so the environment of the test process stays as it was and one
        // run's password cannot reach the next.
        if (password) {
            ::setenv("TARNWICK_FTP_PASSWORD", password->c_str(), 1);
        } else {
            ::unsetenv("TARNWICK_FTP_PASSWORD");
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Both files are complete only once the program has ended, so the wait has to come before they
    // are read.
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

// Splits at each line feed and drops text after the last one: "a\nb\n" gives two lines, "a\nb"
// only "a". A check of the line count therefore also notices a last line that was not ended.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
        result.push_back(text.substr(start, lf - start));
    }
    return result;
}

// A copy of tarnwick-cli in a folder of its own, so that it has a "Tarnwick.ini" of its own.
class CliTest : public test::FtpFixture {
  protected:
    // The base class makes the folders of the server and of the TXT files. The program is then
    // copied to its own folder, and the configuration tests save their settings beside that copy.
    void SetUp() override {
        FtpFixture::SetUp();
        fs::create_directories(programDir());
        fs::create_directories(elsewhere());
        fs::copy_file(TARNWICK_CLI, program());
    }
    fs::path programDir() const { return local().parent_path() / "bin"; }
    fs::path program() const { return programDir() / "tarnwick-cli"; }
    // The program runs in this folder, which is not its own, so settings are found only if they
    // are looked up beside the program and not in the working directory.
    fs::path elsewhere() const { return local().parent_path() / "elsewhere"; }

    CliRun run(const std::vector<std::string>& args,
               const std::optional<std::string>& password = "secret") {
        return runProgram(program(), args, elsewhere(), password);
    }
    // The port is read from the running server, so call this after startServer() and again after
    // each restart.
    std::vector<std::string> uploadArgs(const std::string& user = "ham") {
        return {"upload",
                "--host",
                "127.0.0.1",
                "--remote-dir",
                "/logs",
                "--local-dir",
                localPrefix(),
                "--user",
                user,
                "--port",
                std::to_string(server().port())};
    }
};

TEST_F(CliTest, UploadPrintsEveryLogLineAndExitsZero) {
    startServer();
    writeTxtFiles();
    std::vector<std::string> args = uploadArgs();
    // Mode 0 is the active mode: the EPRT command looked for at the end of this test is the client
    // naming its own data address to the server.
    args.insert(args.end(), {"--mode", "0"});
    const CliRun r = run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 76u) << r.out;
    // The first 19 characters of a log line are left out of the comparison. A shorter line would
    // make substr throw, which also fails the test.
    EXPECT_EQ(out.front().substr(19), " Start..");
    EXPECT_EQ(out.back().substr(19), " ROZŁĄCZONY.. !!");
    EXPECT_EQ(storedNames().size(), 36u);
    const auto commands = server().commands();
    EXPECT_NE(std::find_if(commands.begin(), commands.end(),
                           [](const std::string& c) { return c.rfind("EPRT", 0) == 0; }),
              commands.end());
}

TEST_F(CliTest, UploadRefusalsExitOneWithTheMessageOnStderr) {
    startServer();
    EXPECT_EQ(run(uploadArgs("")).err, std::string(kUploadFieldsMissing) + "\n");
    const CliRun noPassword = run(uploadArgs(), std::nullopt);  // and no terminal to ask on
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_EQ(noPassword.err, std::string(kUploadFieldsMissing) + "\n");
    EXPECT_EQ(lines(noPassword.out).size(), 1u);

    // The password is back and the fields are filled, but this test never calls writeTxtFiles(),
    // so the local folder holds nothing to send.
    const CliRun noFiles = run(uploadArgs());
    EXPECT_EQ(noFiles.exitCode, 1);
    EXPECT_EQ(noFiles.err, std::string(kNoTxtFilesToUpload) + "\n");
}

TEST_F(CliTest, UploadFailuresExitTwoWithTheErrorText) {
    startServer({"refuse-login"});
    // No TXT files exist yet in this test. Getting the 530 reply and not the message about missing
    // files shows that the login comes before that check.
    const CliRun login = run(uploadArgs());
    EXPECT_EQ(login.exitCode, 2);
    EXPECT_EQ(login.err, "530 Login refused.\n");

    // This replaces the first server, so uploadArgs() is called again below to pick up the new
    // port.
    startServer({"refuse-cwd"});
    writeTxtFiles();
    const CliRun cwd = run(uploadArgs());
    EXPECT_EQ(cwd.exitCode, 2);
    EXPECT_EQ(cwd.err, "550 No access to this directory.\n");
    // The run stops at the refused directory, after 3 log lines where a complete upload prints 76.
    EXPECT_EQ(lines(cwd.out).size(), 3u);
}

TEST_F(CliTest, PasswordIsNeverTakenFromTheCommandLine) {
    startServer();
    std::vector<std::string> args = uploadArgs();
    args.insert(args.end(), {"--password", "secret"});
    const CliRun r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown option --password"), std::string::npos);
    // The option is rejected before any connection is made, so the server has seen no command.
    EXPECT_TRUE(server().commands().empty());
    EXPECT_EQ(run({"upload", "--host", "h"}).exitCode, 2);  // missing options
}

class PublishTest : public CliTest {
  protected:
    // Slots count from 1 to 4. The values lie in four groups of four: host, remote directory,
    // local directory, ADIF file. Slot 3 fills the indices 2, 6, 10 and 14, and the other entries
    // keep their defaults.
    void configure(int slot, const std::string& adif, const std::string& localDir) {
        ConfigValues values;
        values[slot - 1] = "127.0.0.1";
        values[4 + slot - 1] = "/logs";
        values[8 + slot - 1] = localDir;
        values[12 + slot - 1] = adif;
        saveConfiguration(programDir(), values);
    }
    // Host, directories and ADIF file are not passed, so publish has to take them from the saved
    // slot. Only the user and the test server's port come from here.
    std::vector<std::string> publishArgs(int slot) {
        return {"publish", "--slot", std::to_string(slot),           "--user",
                "ham",     "--port", std::to_string(server().port())};
    }
};

TEST_F(PublishTest, CarriesAnAdifFileToTheServerInOneCommand) {
    startServer();
    const fs::path adif = local() / "sp9xyz.adi";
    writeBytes(adif,
               "Log\r\n<EOH>\r\n<CALL:6>SP9XYZ <QSO_DATE:8>20240305 <BAND:3>20M <MODE:2>CW "
               "<EOR>\r\n<CALL:5>DL1AB <QSO_DATE:8>20240306 <BAND:3>40M <MODE:3>SSB <EOR>\r\n");
    configure(3, adif.string(), local().string());  // no separator at the end

    const CliRun r = run(publishArgs(3));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    // The conversion prints 3 lines, then come the same 76 log lines as for a plain upload. The
    // first line is the path of the converted log, its name in capitals: sp9xyz.adi becomes
    // SP9XYZ.LOG.
    ASSERT_EQ(out.size(), 3u + 76u) << r.out;
    EXPECT_EQ(out[0], (local() / "SP9XYZ.LOG").string());

    EXPECT_EQ(storedNames().size(), 36u);
    for (const std::string& name : storedNames()) {
        EXPECT_EQ(readBytes(remoteDir() / name), readBytes(local() / name)) << name;
    }
    // Contacts are filed by the first character of the call sign, so SP9XYZ has to be in S.TXT and
    // DL1AB in D.TXT.
    EXPECT_NE(readBytes(remoteDir() / "S.TXT").find("SP9XYZ"), std::string::npos);
    EXPECT_NE(readBytes(remoteDir() / "D.TXT").find("DL1AB"), std::string::npos);
}

TEST_F(PublishTest, SlotWithoutAdifOrLocalDirectoryIsRefused) {
    startServer();
    configure(1, "", local().string());
    configure(2, (local() / "x.adi").string(), "");
    const CliRun noAdif = run(publishArgs(1));
    EXPECT_EQ(noAdif.exitCode, 1);
    EXPECT_NE(noAdif.err.find("ADIF1"), std::string::npos) << noAdif.err;
    const CliRun noLocal = run(publishArgs(2));
    EXPECT_EQ(noLocal.exitCode, 1);
    EXPECT_NE(noLocal.err.find("Lokalny2"), std::string::npos) << noLocal.err;
    // A slot number outside 1 to 4 is a usage error with exit code 2, while a slot that lacks a
    // setting gives 1.
    EXPECT_EQ(run(publishArgs(5)).exitCode, 2);

    // Slot 4 is complete and its ADIF file exists, so the missing password is the one reason left
    // for a refusal.
    configure(4, (local() / "sp.adi").string(), local().string());
    writeBytes(local() / "sp.adi", "<EOH>\r\n<CALL:5>DL1AB <EOR>\r\n");
    const CliRun noPassword = run(publishArgs(4), std::nullopt);  // and no terminal to ask on
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_EQ(noPassword.err, std::string(kUploadFieldsMissing) + "\n");
    EXPECT_FALSE(fs::exists(local() / "SP.LOG"));  // refused before the conversion
    EXPECT_TRUE(server().commands().empty());
}

TEST_F(CliTest, ConfigPrintsTheFileBesideTheProgram) {
    ConfigValues values;
    values[0] = "ftp.example.org";
    values[15] = "/home/ham/sp.adi";
    saveConfiguration(programDir(), values);
    const CliRun r = run({"config"});
    EXPECT_EQ(r.exitCode, 0);
    const auto out = lines(r.out);
    // Each of the four sections prints a heading and four values, 20 lines in all. The fourth
    // heading is therefore at 3 * 5 = 15, and values[15], the last ADIF entry, is at 19.
    ASSERT_EQ(out.size(), 20u);
    EXPECT_EQ(out[0], "[Host]");
    EXPECT_EQ(out[1], "Adres1=ftp.example.org");
    EXPECT_EQ(out[15], "[Sciezka ADIF]");
    EXPECT_EQ(out[19], "ADIF4=/home/ham/sp.adi");
}

}  // namespace
}  // namespace tarnwick
