// Uploads over FTP with TLS and SFTP to real servers on 127.0.0.1 (vsftpd, OpenSSH's sshd and,
// for a server without TLS, pyftpdlib), each server's identity trusted one way or another or not
// at all, and tarnwick-cli's trust command.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/trusted_servers.h"
#include "conversion/log_formats.h"
#include "publish/messages.h"
#include "publish/upload.h"
#include "publish/user_files.h"
#include "tests/cli/run_cli.h"
#include "tests/cli/watch_run.h"
#include "tests/publish/recording_view.h"
#include "tests/support/config_folder.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/secure_servers.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// NoTls has no server in the suite: the test that uses it starts an FtpTestServer of its own. The
// others stand for the servers that SetUpTestSuite starts.
enum class Server { ExplicitCa, ExplicitSelfSigned, Implicit, Sshd, NoTls };
// What is arranged before the client connects. Given and WrongGiven pass a fingerprint along,
// Remembered and Changed write one to the trusted servers file, KnownHosts and Contradicted write
// a known_hosts line, and Key gives the right fingerprint but logs in with a key and a wrong
// password.
enum class Trust {
    None,
    CaStore,
    Given,
    WrongGiven,
    Remembered,
    Changed,
    KnownHosts,
    Contradicted,
    Key
};

// A fingerprint that no server here has.
constexpr const char* kOtherFingerprint = "SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU";

// The name makes each file's content its own, so one stored under another's name is noticed. The
// CRLF ends and the bytes B9 EA, which are not valid UTF-8, show a transfer that converts text on
// the way.
std::string contentOf(const std::string& name) {
    return name + " 2024-03-05 20M CW SP9XYZ\r\n\xB9\xEA\r\n";
}

// A file that cannot be opened reads as an empty string. As contentOf is never empty, a missing
// file simply compares as different.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The servers, their account and certificates, started once for the suite.
class SecureUpload : public testing::Test {
  protected:
    // When the account cannot be made, this returns early and the server pointers stay null. SetUp
    // therefore has to look at the account's error before it touches any server.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        account_ = new test::TestAccount;
        if (!account_->error().empty()) {
            return;
        }
        const fs::path d = dir_->path();
        for (const char* sub : {"certs", "ca", "self", "implicit", "sshd", "keys"}) {
            fs::create_directories(d / sub);
        }
        certs_ = test::makeTestCertificates(d / "certs");
        // The key has no passphrase, so a login with it needs nobody to type one. It has to exist
        // before sshd is started below, which is handed its public half.
        test::runShell("ssh-keygen -q -t ed25519 -N '' -C tarnwick -f " +
                       (d / "keys/id_ed25519").string());
        // The last argument is true only for the implicit server, the one that hostValue addresses
        // as ftps.
        explicitCa_ =
            new test::VsftpdServer(d / "ca", certs_.caIssuedCert, certs_.caIssuedKey, false);
        explicitSelf_ =
            new test::VsftpdServer(d / "self", certs_.selfSignedCert, certs_.selfSignedKey, false);
        implicit_ = new test::VsftpdServer(d / "implicit", certs_.selfSignedCert,
                                           certs_.selfSignedKey, true);
        // The public key is passed so that the cases with Trust::Key can log in with the private
        // one beside it.
        sshd_ = new test::SshdServer(d / "sshd", *account_, fileBytes(d / "keys/id_ed25519.pub"));
    }
    // Goes in the reverse order of creation: the servers run in folders under dir_ and sshd was
    // given the account, so those two go last. Deleting a null pointer does nothing, so this also
    // holds after an early return from SetUpTestSuite.
    static void TearDownTestSuite() {
        delete sshd_;
        delete implicit_;
        delete explicitSelf_;
        delete explicitCa_;
        delete account_;
        delete dir_;
    }

    // A failed ASSERT here keeps the test's body from running, so the tests can use the account
    // and the servers without checking them again.
    void SetUp() override {
        ASSERT_TRUE(account_->error().empty()) << account_->error();
        for (const test::TestDaemon* server : std::initializer_list<const test::TestDaemon*>{
                 explicitCa_, explicitSelf_, implicit_, sshd_}) {
            ASSERT_TRUE(server->error().empty()) << server->error();
        }
        // The fixture, and caseDir_ with it, is made anew for each test, so the files changed by
        // one test are whole again in the next.
        fs::create_directories(local());
        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            std::ofstream(local() / name, std::ios::binary) << contentOf(name);
        }
        // HOME becomes a folder of the test's own, so the known_hosts written there by a case is
        // the one consulted, not that of the person running the tests. The password goes through
        // the environment because no case passes it as an argument, and SSL_CERT_FILE stays unset
        // except where a case wants the test CA.
        fs::create_directories(home() / ".ssh");
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("TARNWICK_FTP_PASSWORD", account_->password().c_str(), 1);
        ::unsetenv("SSL_CERT_FILE");
    }
    // The command line runs inside the test's process, so variables left set here would reach the
    // tests that follow.
    void TearDown() override {
        ::unsetenv("SSL_CERT_FILE");
        ::unsetenv("TARNWICK_FTP_PASSWORD");
    }

    fs::path local() const { return caseDir_.path() / "local"; }
    fs::path home() const { return caseDir_.path() / "home"; }

    // The default branch answers with sshd, for NoTls too, so callers have to deal with NoTls
    // before they call this.
    static const test::TestDaemon& daemon(Server server) {
        switch (server) {
            case Server::ExplicitCa:
                return *explicitCa_;
            case Server::ExplicitSelfSigned:
                return *explicitSelf_;
            case Server::Implicit:
                return *implicit_;
            default:
                return *sshd_;
        }
    }
    static std::string hostValue(Server server, int port) {
        const char* scheme = server == Server::Implicit ? "ftps"
                             : server == Server::Sshd   ? "sftp"
                                                        : "ftpes";
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    }
    // The explicit self-signed server and the implicit one use the same certificate, so they have
    // the same fingerprint and differ only in their names. NoTls has no key and must not be asked
    // for here.
    static std::string fingerprint(Server server) {
        if (server == Server::Sshd) {
            return sshd_->hostKeyFingerprint();
        }
        return test::opensslKeyFingerprint(server == Server::ExplicitCa ? certs_.caIssuedCert
                                                                        : certs_.selfSignedCert);
    }

    // A fresh remote directory under the account's home, as the user names it.
    std::string remoteDir(const std::string& name, bool absolute) {
        // The folder is made by the test's process and then handed to the account, since the
        // uploads log in as that account and have to write there. The relative form works because
        // a login starts in the account's home.
        const fs::path path = account_->home() / name;
        fs::create_directories(path);
        account_->own(path);
        return absolute ? path.string() : name;
    }
    // The names of the files not stored byte for byte in `dir`.
    static std::string notStored(const fs::path& dir) {
        // An empty result means that everything arrived. A file that is missing counts as not
        // stored, so when K.TXT and S.TXT are absent or differ the result is "K.TXT S.TXT ". The
        // folder is read from the disk directly, not through the server.
        std::string names;
        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            if (fileBytes(dir / name) != contentOf(name)) {
                names += name + " ";
            }
        }
        return names;
    }

    // Static, since the servers outlive the fixture object that is made for each test. The
    // pointers are null until SetUpTestSuite has run.
    static inline test::TempDir* dir_ = nullptr;
    static inline test::TestAccount* account_ = nullptr;
    static inline test::TestCertificates certs_;
    static inline test::VsftpdServer* explicitCa_ = nullptr;
    static inline test::VsftpdServer* explicitSelf_ = nullptr;
    static inline test::VsftpdServer* implicit_ = nullptr;
    static inline test::SshdServer* sshd_ = nullptr;
    test::TempDir caseDir_;
    test::ConfigFolder config_;
};

// One row of the table. The expected text is only looked for within the output, so a row can give
// just the start of a message, or a later line that shows the connection went through.
struct Case {
    const char* name;
    Server server;
    Trust trust;
    int exitCode;
    const char* expected;  // in the output, with {S} for the server's name, {F} its fingerprint
};

std::string filled(std::string text, const std::string& server, const std::string& fingerprint) {
    for (auto [key, value] :
         {std::pair<std::string, std::string>{"{S}", server}, {"{F}", fingerprint}}) {
        // Each search starts from the beginning again, so a value must not contain its own key, or
        // the loop would never end.
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

// Each case sets up its trust from nothing, runs the upload command and checks the exit code and
// the message. It then looks at the far end: on success all files are in the remote folder, on
// refusal the server has not learned the user name.
TEST_F(SecureUpload, TransportsAndTheirTrust) {
    // The rows with a CA-issued certificate come in a pair: it is accepted when its CA is in the
    // store and is as unknown as a self-signed one when it is not. The remembered rows expect the
    // line about changing the folder, which comes only after the server was accepted.
    const std::vector<Case> cases = {
        {"ftpes, CA store", Server::ExplicitCa, Trust::CaStore, 0,
         " Połączenie szyfrowane (TLS 1.2).."},
        {"ftpes, given", Server::ExplicitSelfSigned, Trust::Given, 0,
         " Połączenie szyfrowane (TLS 1.2).."},
        {"ftpes, remembered", Server::ExplicitSelfSigned, Trust::Remembered, 0,
         " Zmiana katalogu na "},
        {"ftpes, CA but not the store", Server::ExplicitCa, Trust::None, 2,
         " Nieznany serwer {S}, odcisk klucza {F} - odrzucony.. Zaufanie: tarnwick-cli trust "
         "--host {S} --fingerprint {F}\n"},
        {"ftpes, unknown", Server::ExplicitSelfSigned, Trust::None, 2,
         " Nieznany serwer {S}, odcisk klucza {F} - odrzucony.."},
        {"ftpes, wrong", Server::ExplicitSelfSigned, Trust::WrongGiven, 2,
         " Serwer {S} ma odcisk klucza {F}, nie podany "},
        {"ftpes, changed", Server::ExplicitSelfSigned, Trust::Changed, 2,
         " UWAGA: serwer {S} ma inny klucz niż zapamiętany"},
        {"ftps, given", Server::Implicit, Trust::Given, 0, " Połączenie szyfrowane (TLS 1.2).."},
        {"ftps, unknown", Server::Implicit, Trust::None, 2,
         " Nieznany serwer {S}, odcisk klucza {F}"},
        {"ftpes, no TLS", Server::NoTls, Trust::None, 2,
         " Serwer {S} nie oferuje szyfrowania TLS - odrzucony..\n"},
        {"sftp, known_hosts", Server::Sshd, Trust::KnownHosts, 0, " Połączenie szyfrowane (SSH).."},
        {"sftp, given", Server::Sshd, Trust::Given, 0, " Połączenie szyfrowane (SSH).."},
        {"sftp, remembered", Server::Sshd, Trust::Remembered, 0, " Zmiana katalogu na "},
        {"sftp, key login", Server::Sshd, Trust::Key, 0, " Połączenie szyfrowane (SSH).."},
        {"sftp, unknown", Server::Sshd, Trust::None, 2, " Nieznany serwer {S}, odcisk klucza {F}"},
        {"sftp, wrong", Server::Sshd, Trust::WrongGiven, 2,
         " Serwer {S} ma odcisk klucza {F}, nie podany "},
        {"sftp, changed", Server::Sshd, Trust::Changed, 2, " UWAGA: serwer {S} ma inny klucz"},
        {"sftp, contradicts known_hosts", Server::Sshd, Trust::Contradicted, 2,
         " UWAGA: klucz serwera {S} ({F}) przeczy plikowi known_hosts - odrzucony..\n"},
    };
    // Names the case's remote folder and chooses how it is written: case 1 uses the relative
    // "case1", case 2 the absolute path ending in "case2".
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        // Declared outside the branch so that the server lives until the end of the case, and
        // after its root folder so that it is destroyed before that folder.
        std::unique_ptr<test::TempDir> noTlsRoot;
        std::unique_ptr<test::FtpTestServer> noTls;
        int port = 0;
        if (c.server == Server::NoTls) {
            noTlsRoot = std::make_unique<test::TempDir>();
            test::FtpServerOptions options;
            options.root = noTlsRoot->path();
            noTls = std::make_unique<test::FtpTestServer>(options);
            ASSERT_TRUE(noTls->running()) << noTls->error();
            port = noTls->port();
        } else {
            port = daemon(c.server).port();
        }
        const std::string host = hostValue(c.server, port);
        const std::string server = host;
        // Without TLS there is no key to take a fingerprint of. The message expected in that row
        // has no {F}, so the empty string is never looked for.
        const std::string fp = c.server == Server::NoTls ? "" : fingerprint(c.server);
        std::vector<std::string> args = {"upload", "--host", host, "--user", account_->name()};
        // Every other case names its directory as absolute: both forms reach the same folder.
        const std::string dirName = "case" + std::to_string(number);
        args.insert(args.end(), {"--remote-dir", remoteDir(dirName, number % 2 == 0), "--local-dir",
                                 local().string() + "/"});
        const fs::path trusted = configDir() / kTrustedServersFileName;
        // Several cases use the same server at the same port, and so the same name. A fingerprint
        // left over from "ftpes, remembered" would let "ftpes, unknown" through, so both sources
        // of trust are removed first.
        fs::remove(trusted);
        fs::remove(home() / ".ssh/known_hosts");
        switch (c.trust) {
            // OpenSSL takes its default CA certificates from the file named by SSL_CERT_FILE. The
            // variable is unset right after the run, so no other row trusts a certificate by its
            // issuer.
            case Trust::CaStore:
                ::setenv("SSL_CERT_FILE", certs_.caCert.c_str(), 1);
                break;
            case Trust::Given:
                args.insert(args.end(), {"--fingerprint", fp});
                break;
            case Trust::WrongGiven:
                args.insert(args.end(), {"--fingerprint", kOtherFingerprint});
                break;
            // The entry is stored under the full name with scheme and port, the same string that
            // --host gets; under any other form it would not be found.
            case Trust::Remembered:
                trustFingerprint(trusted, server, fp);
                break;
            case Trust::Changed:
                trustFingerprint(trusted, server, kOtherFingerprint);
                break;
            case Trust::KnownHosts:
                // The temporary stream is destroyed at the end of the statement, so the file is
                // written out and closed before the client reads it.
                std::ofstream(home() / ".ssh/known_hosts") << sshd_->knownHostsLine() << "\n";
                break;
            // Shows which source wins: the remembered fingerprint alone would be enough to
            // connect, yet a known_hosts line with another key for the host has to refuse it.
            case Trust::Contradicted: {
                // known_hosts names another key for this host; the fingerprint is remembered too.
                trustFingerprint(trusted, server, fp);
                std::string line = sshd_->knownHostsLine();
                const fs::path other = caseDir_.path() / "other";
                test::runShell("ssh-keygen -q -t ed25519 -N '' -f " + other.string());
                // A public key file holds the type, the key and a comment, parted by blanks. The
                // first two words after "[host]:port", the form for a port other than 22, make a
                // known_hosts line.
                std::istringstream key(fileBytes(other.string() + ".pub"));
                std::string type, blob;
                key >> type >> blob;
                std::ofstream(home() / ".ssh/known_hosts")
                    << "[127.0.0.1]:" << port << " " << type << " " << blob << "\n";
                break;
            }
            // The password is made wrong on purpose, so a login that succeeds can only have used
            // the key. The fingerprint is given to settle the server's identity, which is not in
            // question here.
            case Trust::Key:
                args.insert(args.end(), {"--fingerprint", fp, "--key",
                                         (dir_->path() / "keys/id_ed25519").string()});
                ::setenv("TARNWICK_FTP_PASSWORD", "not-the-password", 1);
                break;
            case Trust::None:
                break;
        }
        // The servers and their logs are shared by the whole suite. The length of the log before
        // the run marks where this case's lines begin, which relies on the log only growing.
        const std::string logBefore = c.server == Server::NoTls ? "" : daemon(c.server).log();
        // The command reads the variables set above from this same process, so both are put back
        // directly after it, before any check.
        const test::ProcessResult r = test::runCli(args);
        ::unsetenv("SSL_CERT_FILE");
        ::setenv("TARNWICK_FTP_PASSWORD", account_->password().c_str(), 1);
        // Both streams are searched together, so the rows need not say on which one a message
        // appears.
        const std::string output = r.out + r.err;
        EXPECT_EQ(r.exitCode, c.exitCode)
            << output << "\n--- server:\n"
            << (c.server == Server::NoTls ? "" : daemon(c.server).log().substr(logBefore.size()));
        EXPECT_NE(output.find(filled(c.expected, server, fp)), std::string::npos)
            << filled(c.expected, server, fp) << "\n---\n"
            << output;
        if (c.exitCode == 0) {
            EXPECT_EQ(notStored(account_->home() / dirName), "") << output;
        } else if (c.server == Server::NoTls) {
            // The client may hang up without a word or ask for TLS first with AUTH, but anything
            // else as its first command is wrong. The loop then makes sure that USER was not sent
            // later either.
            EXPECT_TRUE(noTls->commands().empty() ||
                        noTls->commands().front().rfind("AUTH", 0) == 0);
            for (const std::string& command : noTls->commands()) {
                EXPECT_EQ(command.find("USER"), std::string::npos) << command;
            }
        } else {
            // Refused before the user name was sent.
            const std::string log = daemon(c.server).log().substr(logBefore.size());
            EXPECT_EQ(log.find(account_->name()), std::string::npos) << log;
            // remoteDir has already made the folder, so its existence would prove nothing; what
            // counts is that no file was put in it.
            EXPECT_FALSE(fs::exists(account_->home() / dirName / "0.TXT"));
        }
    }
}

// Over FTP with TLS and SFTP too, a changed-only upload after a full one stores nothing, and
// after a change only the changed file, which arrives whole.
TEST_F(SecureUpload, ChangedOnlyAfterAFullUpload) {
    for (const Server server : {Server::ExplicitSelfSigned, Server::Sshd}) {
        SCOPED_TRACE(server == Server::Sshd ? "sftp" : "ftpes");
        const std::string dirName = server == Server::Sshd ? "changed-sftp" : "changed-ftpes";
        std::vector<std::string> args = {"upload",
                                         "--host",
                                         hostValue(server, daemon(server).port()),
                                         "--user",
                                         account_->name(),
                                         "--remote-dir",
                                         remoteDir(dirName, false),
                                         "--local-dir",
                                         local().string() + "/",
                                         "--fingerprint",
                                         fingerprint(server)};
        // Counts the files sent by the log line that announces each one. Searching on from at + 1
        // steps past the match just counted.
        const auto stores = [](const std::string& out) {
            std::size_t count = 0;
            for (auto at = out.find(" Wysyłam plik.."); at != std::string::npos;
                 at = out.find(" Wysyłam plik..", at + 1)) {
                ++count;
            }
            return count;
        };
        const test::ProcessResult full = test::runCli(args);
        ASSERT_EQ(full.exitCode, 0) << full.out << full.err;
        // One for each initial: all 36 files go up, since this run does not have the flag yet.
        EXPECT_EQ(stores(full.out), 36u);
        // The flag stays for both runs that follow. The full upload was made without it, so a
        // plain upload must already leave behind whatever the comparison needs.
        args.push_back("--changed-only");
        const test::ProcessResult nothing = test::runCli(args);
        ASSERT_EQ(nothing.exitCode, 0) << nothing.out << nothing.err;
        EXPECT_EQ(stores(nothing.out), 0u) << nothing.out;

        // The new content is shorter than the old, so if the file were overwritten in place
        // without being cut, the old tail would show in the byte comparison below.
        std::ofstream(local() / "K.TXT", std::ios::binary) << "K.TXT changed";
        const test::ProcessResult one = test::runCli(args);
        ASSERT_EQ(one.exitCode, 0) << one.out << one.err;
        EXPECT_EQ(stores(one.out), 1u) << one.out;
        // A file goes up under kUploadTempName and is then renamed. This and the check for the
        // leftover name show that the rename replaced the existing K.TXT.
        EXPECT_EQ(one.out.find(kRenameRefusedEvent), std::string::npos) << one.out;
        EXPECT_EQ(fileBytes(account_->home() / dirName / "K.TXT"), "K.TXT changed");
        EXPECT_FALSE(fs::exists(account_->home() / dirName / kUploadTempName));
        // The next server in the loop starts with a full upload too. If K.TXT kept its changed
        // content, writing the same bytes again there would change nothing and the count of one
        // would fail.
        std::ofstream(local() / "K.TXT", std::ios::binary) << contentOf("K.TXT");
    }
}

// A view that answers the question about a server's identity as told and keeps what it saw.
class AnsweringView : public UploadView {
  public:
    explicit AnsweringView(bool answer) : answer_(answer) {}
    // Ignored on purpose, so that the log printed by a failed check still holds every line from
    // the start.
    void clearLog() override {}
    void appendLogLine(const std::string& line) override { log += line + "\n"; }
    void showNotice(const std::string& text) override { log += "notice: " + text + "\n"; }
    void uploadFinished() override {}
    // The question is kept before it is answered, so the test can count the questions and look at
    // the fingerprints they carried, whatever the answer was.
    bool askTrust(const TrustQuestion& question) override {
        questions.push_back(question);
        return answer_;
    }

    std::string log;
    std::vector<TrustQuestion> questions;

  private:
    bool answer_;
};

// The upload window's question: "Tak" remembers the fingerprint and the upload goes on; "Nie"
// ends it with the refusal in the log. A changed fingerprint is asked about with both.
TEST_F(SecureUpload, AnsweredQuestionRemembersOrRefuses) {
    // Goes through all eight combinations of server, unknown or changed fingerprint, and answer.
    for (const Server server : {Server::ExplicitSelfSigned, Server::Sshd}) {
        for (const bool changed : {false, true}) {
            for (const bool answer : {false, true}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(server)) +
                             (changed ? " changed" : "") + (answer ? " Tak" : " Nie"));
                const std::string name = hostValue(server, daemon(server).port());
                const std::string fp = fingerprint(server);
                const fs::path trusted = configDir() / kTrustedServersFileName;
                // A "Tak" in the round before has left the right fingerprint in this file; with it
                // there would be no question to answer.
                fs::remove(trusted);
                if (changed) {
                    trustFingerprint(trusted, name, kOtherFingerprint);
                }
                // Each combination has a folder of its own, such as "askeduy1" for an unknown
                // ExplicitSelfSigned server answered with "Tak". In a shared one, files from an
                // earlier round could pass for this round's upload, or spoil the check of a
                // refusal.
                const std::string dirName = std::string("asked") + (changed ? "c" : "u") +
                                            (answer ? "y" : "n") +
                                            std::to_string(static_cast<int>(server));
                UploadRequest request{name, remoteDir(dirName, false), local().string() + "/",
                                      account_->name(), account_->password()};
                AnsweringView view(answer);
                const auto client = makeFtpClient();
                Upload upload(*client, view);
                // Takes the user's own trust settings, so an answer is written to the file in
                // configDir() that the test prepared above and reads back below.
                upload.setSecurity(userClientSecurity());
                const UploadOutcome outcome = upload.run(request);

                // An ASSERT, because the next lines read the first element. One question is the
                // limit as well: the answer must hold for the whole upload.
                ASSERT_EQ(view.questions.size(), 1u) << view.log;
                EXPECT_EQ(view.questions[0].server, name);
                EXPECT_EQ(view.questions[0].fingerprint, fp);
                // The fingerprint remembered earlier comes with the question, and it is empty for
                // a server seen for the first time. That is how the two kinds of question can be
                // told apart.
                EXPECT_EQ(view.questions[0].previous, changed ? kOtherFingerprint : "");
                EXPECT_EQ(outcome, answer ? UploadOutcome::Completed : UploadOutcome::NoConnection)
                    << view.log;
                // "Tak" replaces whatever was remembered with the server's fingerprint. "Nie"
                // leaves the file as it was: the old fingerprint for a changed server, no entry
                // for an unknown one.
                EXPECT_EQ(trustedFingerprint(trusted, name),
                          answer    ? std::optional<std::string>(fp)
                          : changed ? std::optional<std::string>(kOtherFingerprint)
                                    : std::nullopt);
                EXPECT_EQ(notStored(account_->home() / dirName).empty(), answer);
                // The warning is a refusal line, so it must be absent after "Tak": the question
                // has already told the user the same.
                EXPECT_EQ(view.log.find(changed ? " UWAGA: serwer " + name
                                                : " Nieznany serwer " + name) != std::string::npos,
                          !answer)
                    << view.log;
            }
        }
    }
}

// tarnwick-cli trust prints the fingerprint and remembers it when the one given matches; a
// wrong one, or none without a terminal to ask on, is an error and nothing is remembered.
TEST_F(SecureUpload, TrustCommand) {
    // The CA store is not set up here, so the server with the CA-issued certificate has to go
    // through the same steps as the others.
    for (const Server server : {Server::ExplicitCa, Server::Implicit, Server::Sshd}) {
        const std::string name = hostValue(server, daemon(server).port());
        const std::string fp = fingerprint(server);
        SCOPED_TRACE(name);
        const fs::path trusted = configDir() / kTrustedServersFileName;
        fs::remove(trusted);
        const test::ProcessResult wrong =
            test::runCli({"trust", "--host", name, "--fingerprint", kOtherFingerprint});
        EXPECT_EQ(wrong.exitCode, 2);
        // The fingerprint printed is the server's own, not the one given, even though the command
        // fails. The user can compare the two.
        EXPECT_EQ(wrong.out, name + " " + fp + "\n");
        const test::ProcessResult unasked = test::runCli({"trust", "--host", name});
        EXPECT_EQ(unasked.exitCode, 2);
        // Checked after both failed commands, so neither the wrong fingerprint nor the unanswered
        // one may have left an entry.
        EXPECT_FALSE(trustedFingerprint(trusted, name));

        const test::ProcessResult given =
            test::runCli({"trust", "--host", name, "--fingerprint", fp});
        EXPECT_EQ(given.exitCode, 0) << given.err;
        EXPECT_EQ(trustedFingerprint(trusted, name), fp);
    }
    // Plain FTP has no identity to trust.
    EXPECT_EQ(test::runCli({"trust", "--host", "ftp.example.pl"}).exitCode, 2);
}

// The SSH session that a watch keeps open judges the server's host key exactly as an upload's
// does, and its second upload neither logs in nor asks again.
TEST_F(SecureUpload, KeptSftpSessionTrustsAsStrictly) {
    // As Case, but with the outcome as a flag, because these rows drive Upload directly and there
    // is no exit code.
    struct KeptCase {
        const char* name;
        Trust trust;
        bool connects;
        const char* expected;
    };
    const std::vector<KeptCase> cases = {
        {"known_hosts", Trust::KnownHosts, true, " Połączenie szyfrowane (SSH).."},
        {"given", Trust::Given, true, " Połączenie szyfrowane (SSH).."},
        {"remembered", Trust::Remembered, true, " Połączenie szyfrowane (SSH).."},
        {"key login", Trust::Key, true, " Połączenie szyfrowane (SSH).."},
        {"unknown", Trust::None, false, " Nieznany serwer {S}, odcisk klucza {F} - odrzucony.."},
        {"wrong", Trust::WrongGiven, false, " Serwer {S} ma odcisk klucza {F}, nie podany "},
        {"changed", Trust::Changed, false, " UWAGA: serwer {S} ma inny klucz niż zapamiętany"},
        {"contradicts known_hosts", Trust::Contradicted, false,
         " UWAGA: klucz serwera {S} ({F}) przeczy plikowi known_hosts - odrzucony.."},
    };
    const std::string server = hostValue(Server::Sshd, sshd_->port());
    const std::string fp = sshd_->hostKeyFingerprint();
    int number = 0;
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dirName = "kept" + std::to_string(++number);
        ClientSecurity security;
        // The number gives each case a trusted servers file of its own, so nothing remembered
        // carries over. The known_hosts path is the same for all of them and has to be removed
        // instead.
        security.trustedServersFile = caseDir_.path() / ("trusted" + std::to_string(number));
        security.knownHostsFile = home() / ".ssh/known_hosts";
        fs::remove(security.knownHostsFile);
        UploadRequest request{server, remoteDir(dirName, number % 2 == 0), local().string() + "/",
                              account_->name(), account_->password()};
        // Set from the first run on. The case's record file is new, so that run still sends every
        // file, and the second sends only what has changed since.
        request.changedOnly = true;
        switch (c.trust) {
            case Trust::KnownHosts:
                std::ofstream(security.knownHostsFile) << sshd_->knownHostsLine() << "\n";
                break;
            case Trust::Given:
                security.fingerprint = fp;
                break;
            case Trust::WrongGiven:
                security.fingerprint = kOtherFingerprint;
                break;
            case Trust::Remembered:
                trustFingerprint(security.trustedServersFile, server, fp);
                break;
            case Trust::Changed:
                trustFingerprint(security.trustedServersFile, server, kOtherFingerprint);
                break;
            case Trust::Contradicted: {
                trustFingerprint(security.trustedServersFile, server, fp);
                const fs::path other = caseDir_.path() / "other";
                // ssh-keygen asks before it overwrites a key file, and nobody is there to answer,
                // so earlier ones are removed first.
                fs::remove(other);
                fs::remove(other.string() + ".pub");
                test::runShell("ssh-keygen -q -t ed25519 -N '' -f " + other.string());
                std::istringstream key(fileBytes(other.string() + ".pub"));
                std::string type, blob;
                key >> type >> blob;
                std::ofstream(security.knownHostsFile)
                    << "[127.0.0.1]:" << sshd_->port() << " " << type << " " << blob << "\n";
                break;
            }
            // As in the command line's key case, the wrong password leaves the key as the only way
            // in.
            case Trust::Key:
                security.fingerprint = fp;
                security.keyFile = dir_->path() / "keys/id_ed25519";
                request.password = "not-the-password";
                break;
            default:
                break;
        }
        const std::string logBefore = sshd_->log();
        const std::unique_ptr<FtpClient> client = makeFtpClient();
        test::RecordingView view;
        Upload upload(*client, view);
        upload.setSecurity(security);
        upload.setRecordFile(caseDir_.path() / ("record" + std::to_string(number)));
        // Has to be set before the first run, which would otherwise not leave the session open for
        // the second.
        upload.setKeepConnection(true);
        const UploadOutcome outcome = upload.run(request);
        std::string shown;
        for (const std::string& line : view.shown) {
            shown += line + "\n";
        }
        EXPECT_NE(shown.find(filled(c.expected, server, fp)), std::string::npos) << shown;
        const std::string log = sshd_->log().substr(logBefore.size());
        // A refused case ends here. Besides the outcome, the report has to say that the connection
        // was refused, and the server's log must not contain the account's name.
        if (!c.connects) {
            EXPECT_EQ(outcome, UploadOutcome::NoConnection);
            EXPECT_TRUE(upload.report().connectionRefused);
            EXPECT_EQ(log.find(account_->name()), std::string::npos) << log;
            continue;
        }
        // An ASSERT, since the second upload below means nothing unless the first has gone through
        // and left the session open.
        ASSERT_EQ(outcome, UploadOutcome::Completed) << shown << log;
        EXPECT_EQ(notStored(account_->home() / dirName), "");
        EXPECT_TRUE(client->connected());
        // Once more, on the same session: nothing changed, nothing asked.
        const std::string name = txtFileName('K');
        std::ofstream(local() / name, std::ios::binary) << "changed\r\n";
        // The same Upload and client are used again with the same request, so only the changed
        // K.TXT is left to send.
        EXPECT_EQ(upload.run(request), UploadOutcome::Completed);
        EXPECT_EQ(fileBytes(account_->home() / dirName / name), "changed\r\n");
        EXPECT_FALSE(fs::exists(account_->home() / dirName / kUploadTempName));
        // The files in local() serve all the cases, and the next one compares what arrives with
        // contentOf.
        std::ofstream(local() / name, std::ios::binary) << contentOf(name);
        // The whole list is compared, not searched: a line about connecting, encryption or the
        // server's key in the second run would make it differ.
        EXPECT_EQ(view.shown,
                  (std::vector<std::string>{kLogStart, kLogSending + name + kLogFileNameEnd,
                                            kLogSent, "finished"}));
        // Taken from the mark set before the first run, so the count covers both uploads. Password
        // and key logins are added up, as the cases use one or the other.
        const std::string logAfter = sshd_->log().substr(logBefore.size());
        std::size_t logins = 0;
        for (const char* login : {"Accepted password for ", "Accepted publickey for "}) {
            for (auto at = logAfter.find(login); at != std::string::npos;
                 at = logAfter.find(login, at + 1)) {
                ++logins;
            }
        }
        EXPECT_EQ(logins, 1u) << logAfter;
    }
}

// A watch over FTP with TLS and over SFTP logs in once for all its publishes; an SFTP server that
// closes the idle session gets a new one at the next publish, with no failure line.
TEST_F(SecureUpload, WatchLogsInOnce) {
    fs::create_directories(dir_->path() / "sshd-closing");
    // This sshd closes a session's channel after 3 seconds without traffic and the then unused
    // connection 1 second later, so an idle session lasts about 4 seconds. It is given no public
    // key, as this test logs in by password.
    const test::SshdServer closing(dir_->path() / "sshd-closing", *account_, "",
                                   "ChannelTimeout session:*=3s\nUnusedConnectionTimeout 1s\n");
    ASSERT_TRUE(closing.error().empty()) << closing.error();
    struct WatchCase {
        const char* name;
        std::string host;
        const test::TestDaemon* daemon;
        std::string fingerprint;
        const char* login;  // what the server's log shows for each login
        bool idleBetween;   // long enough for the server to close the session
        std::size_t logins;
    };
    const std::vector<WatchCase> cases = {
        {"ftpes", hostValue(Server::ExplicitSelfSigned, explicitSelf_->port()), explicitSelf_,
         fingerprint(Server::ExplicitSelfSigned), "\"USER ", false, 1},
        {"sftp", hostValue(Server::Sshd, sshd_->port()), sshd_, sshd_->hostKeyFingerprint(),
         "Accepted password", false, 1},
        {"sftp, session closed when idle", "sftp://127.0.0.1:" + std::to_string(closing.port()),
         &closing, closing.hostKeyFingerprint(), "Accepted password", true, 2},
    };
    const std::string header = "<EOH>\r\n";
    // An ADIF field states the length of its value, so it is worked out for the call: SP9XYZ gives
    // "<CALL:6>SP9XYZ".
    const auto qso = [](const std::string& call) {
        return "<CALL:" + std::to_string(call.size()) + ">" + call +
               " <QSO_DATE:8>20240312 <BAND:3>80m <MODE:3>SSB <EOR>\r\n";
    };
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives "watch-ftpes", "watch-sftp" and "watch-idle-sftp". The last two belong to the same
        // account, so without the "idle-" they would share a remote folder.
        const std::string dirName = std::string("watch-") + (c.idleBetween ? "idle-" : "") +
                                    (c.daemon == explicitSelf_ ? "ftpes" : "sftp");
        const fs::path station = caseDir_.path() / dirName;
        fs::create_directories(station);
        const fs::path adif = station / "log.adi";
        std::string adifText = header + qso("SP9XYZ") + qso("DL1AB");
        std::ofstream(adif, std::ios::binary) << adifText;
        // The configuration is loaded before it is saved, so only the four values of slot 1
        // change. The user name comes from the command line and the password from the environment.
        ConfigValues values = loadConfiguration(configDir());
        values[slotKeyIndex(SlotRow::Host, 1)] = c.host;
        values[slotKeyIndex(SlotRow::RemoteDir, 1)] = remoteDir(dirName, false);
        values[slotKeyIndex(SlotRow::LocalDir, 1)] = station.string();
        values[slotKeyIndex(SlotRow::AdifPath, 1)] = adif.string();
        saveConfiguration(configDir(), values);

        // Marked before the watch starts, so that its first login is counted too.
        const std::string logBefore = c.daemon->log();
        test::WatchRun watch({"publish", "--slot", "1", "--user", account_->name(), "--watch",
                              "--settle", "0.2", "--fingerprint", c.fingerprint});
        EXPECT_NE(watch.line(1).find(" Opublikowano: 2 QSO"), std::string::npos);
        // Five seconds is longer than the roughly four after which this server drops an idle
        // session, so the next publish finds it closed.
        if (c.idleBetween) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5000));
        }
        // The idle case gets one more publish only. The login at the start and the one after the
        // closed session make the two it expects; the others publish twice more on their first
        // login.
        const std::vector<std::string> calls = c.idleBetween
                                                   ? std::vector<std::string>{"SP1AA"}
                                                   : std::vector<std::string>{"SP1AA", "SP2BB"};
        std::size_t line = 1;
        for (const std::string& call : calls) {
            adifText += qso(call);
            std::ofstream(adif, std::ios::binary) << adifText;
            const std::string published = watch.line(++line);
            EXPECT_NE(published.find(" Opublikowano: " + std::to_string(line + 1) + " QSO"),
                      std::string::npos)
                << published;
        }
        EXPECT_EQ(watch.stop(), 0);
        // The added calls begin with S, so they end up in S.TXT. Equal bytes on both sides show
        // that the last publish arrived as well.
        EXPECT_EQ(fileBytes(account_->home() / dirName / "S.TXT"), fileBytes(station / "S.TXT"));
        const std::string log = c.daemon->log().substr(logBefore.size());
        std::size_t logins = 0;
        for (auto at = log.find(c.login); at != std::string::npos; at = log.find(c.login, at + 1)) {
            ++logins;
        }
        EXPECT_EQ(logins, c.logins) << log;
    }
}

// A store that the SFTP server cannot finish for want of space (a small file system, filled up)
// leaves the old file whole and no temporary one, says so, and keeps the session, on which the
// next upload succeeds once there is room.
TEST_F(SecureUpload, KeptSftpSessionOnAFullDisk) {
    // The small file system is mounted inside the account's home, where sshd can reach it.
    // Mounting needs rights that the test's process may not have, and then the test is skipped,
    // not failed.
    const fs::path mount = account_->home() / "full";
    fs::create_directories(mount);
    try {
        const std::string uid = test::runShell("id -u " + account_->name());
        // The output of id ends in a line break, which would split the mount command, so it is cut
        // off. The uid option makes the account the owner of the new file system, as it has to
        // write there.
        test::runShell("mount -t tmpfs -o size=512k,uid=" + uid.substr(0, uid.find('\n')) +
                       " tmpfs " + mount.string());
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no small file system to fill: " << e.what();
    }
    // The destructor unmounts even when an ASSERT leaves the test early. Declared before the
    // client, it runs after the client is gone, and the fixture removes the account's home only
    // later.
    struct Unmount {
        fs::path path;
        ~Unmount() { std::system(("umount " + path.string()).c_str()); }
    } unmount{mount};

    const std::string host = hostValue(Server::Sshd, sshd_->port());
    ClientSecurity security;
    security.fingerprint = sshd_->hostKeyFingerprint();
    UploadRequest request{host, mount.string(), local().string() + "/", account_->name(),
                          account_->password()};
    request.changedOnly = true;
    const std::string logBefore = sshd_->log();
    const std::unique_ptr<FtpClient> client = makeFtpClient();
    test::RecordingView view;
    Upload upload(*client, view);
    upload.setSecurity(security);
    upload.setRecordFile(caseDir_.path() / "record");
    upload.setKeepConnection(true);
    ASSERT_EQ(upload.run(request), UploadOutcome::Completed);

    {
        // Writes blocks of 4096 bytes until one fails. Without the flush after each, a failed
        // write could stay hidden in the stream's buffer. The scope closes the file before the
        // upload starts.
        std::ofstream filler(mount / "filler", std::ios::binary);
        const std::string page(4096, 'f');
        while (filler.write(page.data(), page.size()) && filler.flush()) {
        }
    }
    const std::string name = txtFileName('K');
    // Far more than the short line it replaces, so it cannot do without new space on the full file
    // system.
    const std::string bigger(20000, 'k');
    std::ofstream(local() / name, std::ios::binary) << bigger;
    // A full disk comes out of run() as an exception, not as an outcome, so a normal return is the
    // failure here. The message has to name the temporary file, as that is the one being written.
    try {
        upload.run(request);
        ADD_FAILURE() << "stored on a full disk";
    } catch (const ServerDiskFull& e) {
        EXPECT_NE(std::string(e.what()).find(kUploadTempName), std::string::npos) << e.what();
    }
    EXPECT_EQ(upload.report().diskFullFile, name);
    // The old content survives because the new bytes go to the temporary name first and replace
    // K.TXT only once they are complete.
    EXPECT_EQ(fileBytes(mount / name), contentOf(name));
    EXPECT_FALSE(fs::exists(mount / kUploadTempName));
    EXPECT_TRUE(client->connected());

    fs::remove(mount / "filler");
    // The same request succeeds only if the failed attempt was not recorded as sent. Otherwise the
    // changed-only upload would skip K.TXT and the old content would stay on the server.
    EXPECT_EQ(upload.run(request), UploadOutcome::Completed);
    EXPECT_EQ(fileBytes(mount / name), bigger);
    std::ofstream(local() / name, std::ios::binary) << contentOf(name);
    const std::string log = sshd_->log().substr(logBefore.size());
    // The first and the last match are at the same place only when there is no second login, so
    // the retry went over the session kept from before the failure.
    EXPECT_EQ(log.find("Accepted password for"), log.rfind("Accepted password for")) << log;
}

}  // namespace
}  // namespace tarnwick
