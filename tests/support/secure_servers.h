#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tarnwick::test {

// A system account for the servers' password logins, made for one test program and removed
// again (the tests run as root). Its home folder is a fresh temporary folder that it owns.
class TestAccount {
  public:
    TestAccount();
    ~TestAccount();
    TestAccount(const TestAccount&) = delete;
    TestAccount& operator=(const TestAccount&) = delete;

    const std::string& error() const { return error_; }  // why it could not be made
    const std::string& name() const { return name_; }
    const std::string& password() const { return password_; }
    const std::filesystem::path& home() const { return home_; }
    // Gives `path` (under the home folder) and what it holds to the account.
    void own(const std::filesystem::path& path) const;

  private:
    std::string name_;
    std::string password_ = "Tajne-9x";
    std::filesystem::path home_;
    std::string error_;
    bool made_ = false;
};

// The certificates of the TLS tests, made by openssl: a test CA and a certificate it issued for
// 127.0.0.1, and a self-signed certificate for another name.
struct TestCertificates {
    std::filesystem::path caCert;
    std::filesystem::path caIssuedCert, caIssuedKey;
    std::filesystem::path selfSignedCert, selfSignedKey;
};
TestCertificates makeTestCertificates(const std::filesystem::path& dir);

// "SHA256:" and the unpadded Base64 of the SHA-256 of a certificate's public key, as openssl
// computes it.
std::string opensslKeyFingerprint(const std::filesystem::path& cert);

// A server program run for one test on 127.0.0.1 and a free port; stopped when this ends.
class TestDaemon {
  public:
    ~TestDaemon();
    TestDaemon(const TestDaemon&) = delete;
    TestDaemon& operator=(const TestDaemon&) = delete;

    int port() const { return port_; }
    const std::string& error() const { return error_; }  // why it did not start
    std::string log() const;                             // what it wrote so far

  protected:
    TestDaemon() = default;
    // Starts `args` (its output into `logFile`) and waits until port() takes connections.
    void start(const std::vector<std::string>& args, const std::filesystem::path& logFile);

    int port_ = 0;
    std::string error_;

  private:
    pid_t pid_ = -1;
    std::filesystem::path logFile_;
};

// vsftpd, unpacked by scripts/fetch-test-servers.sh: logins of `account` over TLS only (the
// login and every data connection), explicit (AUTH TLS) or implicit, with the given
// certificate. It logs every command (the password masked) into log().
class VsftpdServer : public TestDaemon {
  public:
    VsftpdServer(const std::filesystem::path& dir, const std::filesystem::path& cert,
                 const std::filesystem::path& key, bool implicitTls);
};

// OpenSSH's sshd, unpacked likewise, offering only internal-sftp to `account`, with a host key
// of its own made for the test; password logins and the keys of `authorizedKeys`;
// `extraConfig` lines added to its configuration. It logs each login ("Accepted password for").
class SshdServer : public TestDaemon {
  public:
    SshdServer(const std::filesystem::path& dir, const TestAccount& account,
               const std::string& authorizedKeys, const std::string& extraConfig = "");
    const std::string& hostKeyFingerprint() const { return fingerprint_; }  // ssh-keygen -l's
    const std::string& knownHostsLine() const { return knownHostsLine_; }

  private:
    std::string fingerprint_;
    std::string knownHostsLine_;
};

// Runs a shell command; returns its stdout, or throws with its stderr when it fails.
std::string runShell(const std::string& command);

}  // namespace tarnwick::test
