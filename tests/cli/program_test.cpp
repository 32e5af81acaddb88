// The built tarnwick-cli itself: its exit codes and streams, the password asked for on a
// terminal, and a start that does not load libcurl.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "publish/upload.h"
#include "tests/cli/upload_fixture.h"
#include "tests/support/process.h"

namespace tarnwick {
namespace {

using test::ProcessOptions;
using test::ProcessResult;
using test::runProcess;
using test::writeBytes;

constexpr const char* kPasswordPrompt = "Hasło serwera FTP: ";

TEST(Program, ExitCodesAndStreams) {
    test::TempDir dir;
    writeBytes(dir / "sp.adi", "<EOH>\r\n<CALL:5>DL1AB <EOR>\r\n");
    const ProcessOptions options{dir.path(), {}};

    const ProcessResult created = runProcess(TARNWICK_CLI, {"log", "sp.adi"}, options);
    EXPECT_EQ(created.exitCode, 0);
    EXPECT_EQ(created.out, "SP.LOG\nPlik *.LOG utworzony, teraz go posortuj..\n");
    EXPECT_EQ(created.err, "");

    const ProcessResult refused = runProcess(TARNWICK_CLI, {"split", ""}, options);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Brak pliku *.LOG !!\n");

    const ProcessResult badUsage = runProcess(TARNWICK_CLI, {"log"}, options);
    EXPECT_EQ(badUsage.exitCode, 2);
    EXPECT_EQ(badUsage.out, "");
    EXPECT_EQ(badUsage.err,
              "tarnwick-cli: log: expected one ADIF_PATH\nUsage: tarnwick-cli log ADIF_PATH\n"
              "Try: tarnwick-cli log --help\n");
}

#ifndef _WIN32  // on Windows libcurl is linked into the program
// The dynamic loader lists what the program needs to start; the upload loads libcurl itself.
TEST(Program, StartsWithoutLibcurl) {
    const ProcessResult libraries =
        runProcess(TARNWICK_CLI, {}, {{}, {{"LD_TRACE_LOADED_OBJECTS", "1"}}});
    EXPECT_NE(libraries.out.find("libc.so"), std::string::npos) << libraries.out;
    EXPECT_EQ(libraries.out.find("libcurl"), std::string::npos) << libraries.out;
}
#endif

class ProgramUpload : public test::UploadFixture {
  protected:
    // No password in the environment.
    ProcessOptions withoutPassword() const {
        return {local(), {{"TARNWICK_FTP_PASSWORD", std::nullopt}}};
    }
};

TEST_F(ProgramUpload, PasswordAskedOnTerminal) {
#ifdef _WIN32
    GTEST_SKIP() << "the tests have no console to type on under Windows";
#endif
    startServer();
    writeTxtFiles();
    // A copy of its own keeps the record of stored files beside it, not beside the build's.
    const std::filesystem::path program = local() / "app" / "tarnwick-cli";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(TARNWICK_CLI, program);
    const test::TerminalRun run =
        test::runOnTerminal(program, uploadArgs(), withoutPassword(), kPasswordPrompt, "secret\n");
    EXPECT_TRUE(run.prompted) << run.screen;
    EXPECT_FALSE(run.echoAtPrompt);
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_EQ(run.screen.find("secret"), std::string::npos) << run.screen;
    EXPECT_EQ(storedNames().size(), 36u);
}

// Without the variable, a netrc entry and a terminal to ask on, the password is missing:
// refused before anything is sent.
TEST_F(ProgramUpload, NoPasswordWithoutTerminal) {
    startServer();
    writeTxtFiles();
    const ProcessResult upload = runProcess(TARNWICK_CLI, uploadArgs(), withoutPassword());
    EXPECT_EQ(upload.exitCode, 1);
    // The sources tried are named, before the upload starts.
    EXPECT_EQ(upload.err.rfind("Brak hasła FTP: nie podaje go zmienna TARNWICK_FTP_PASSWORD ani "
                               "plik ",
                               0),
              0u)
        << upload.err;
    EXPECT_NE(upload.err.find("machine 127.0.0.1 login ham"), std::string::npos) << upload.err;
    EXPECT_EQ(upload.out, "");
    EXPECT_TRUE(server().commands().empty());
}

}  // namespace
}  // namespace tarnwick
