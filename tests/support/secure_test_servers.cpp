// vsftpd (FTP with explicit TLS, a self-signed certificate) and sshd (SFTP) on 127.0.0.1 for
// a program that cannot start them itself: the Windows build's tarnwick-cli.exe under Wine.
// Prints what a client needs, one fact a line, then "READY <sftp port>", and serves until it is
// sent SIGTERM or SIGINT; then it stops the servers and removes the test account.
//   FTPES <port> <certificate key fingerprint>
//   SFTP <port> <host key fingerprint>
//   USER <name> <password>
//   DIR <remote directory of the account, one for each server: ftpes, sftp>
//   FTPESLOG <vsftpd's log, which holds every command it took>
#include <signal.h>

#include <filesystem>
#include <iostream>

#include "tests/support/secure_servers.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace tarnwick::test;

int main() {
    TempDir dir;
    TestAccount account;
    if (!account.error().empty()) {
        std::cerr << account.error() << '\n';
        return 1;
    }
    for (const char* sub : {"certs", "ftpes", "sshd"}) {
        fs::create_directories(dir.path() / sub);
    }
    const TestCertificates certs = makeTestCertificates(dir.path() / "certs");
    VsftpdServer ftpes(dir.path() / "ftpes", certs.selfSignedCert, certs.selfSignedKey, false);
    SshdServer sshd(dir.path() / "sshd", account, "");
    for (const TestDaemon* server :
         {static_cast<const TestDaemon*>(&ftpes), static_cast<const TestDaemon*>(&sshd)}) {
        if (!server->error().empty()) {
            std::cerr << server->error() << '\n';
            return 1;
        }
    }
    for (const char* name : {"ftpes", "sftp"}) {
        fs::create_directories(account.home() / name);
    }
    account.own(account.home());

    // From here taken by sigwait rather than ending the program, so that the destructors stop
    // the servers and remove the account. Blocked only now: the servers inherit the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::cout << "FTPES " << ftpes.port() << ' ' << opensslKeyFingerprint(certs.selfSignedCert)
              << "\nSFTP " << sshd.port() << ' ' << sshd.hostKeyFingerprint() << "\nUSER "
              << account.name() << ' ' << account.password() << "\nDIR " << account.home().string()
              << "\nFTPESLOG " << (dir.path() / "ftpes" / "vsftpd.log").string() << "\nREADY "
              << sshd.port() << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
