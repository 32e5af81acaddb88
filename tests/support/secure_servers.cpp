#include "tests/support/secure_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tarnwick::test {

namespace {

constexpr int kStartTimeoutMs = 15000;
const std::filesystem::path kServersDir = TARNWICK_TEST_SERVERS_DIR;

// Makes text one word for the shell. A single quote cannot be escaped inside single quotes, so the
// quoting is closed, an escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Binds to port 0, which lets the system choose, and reads the chosen port back with getsockname.
// The socket is closed so that the server can bind the port itself.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// Tries a real connection and drops it at once, so the server may log a client that said nothing.
bool takesConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

std::string runShell(const std::string& command) {
    // The parentheses make the redirection cover the whole command, so the error output of each
    // part of a list or pipeline ends up in the text returned or thrown.
    const std::string full = "(" + command + ") 2>&1";
    FILE* pipe = ::popen(full.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    for (size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        out.append(buffer.data(), read);
    }
    if (::pclose(pipe) != 0) {
        throw std::runtime_error(command + ": " + out);
    }
    return out;
}

TestAccount::TestAccount() {
    // Without root nothing is created: name_ and home_ stay empty and made_ is not set.
    if (::geteuid() != 0) {
        error_ = "the server tests make a system account, which needs root";
        return;
    }
    // The process number keeps test programs that run at the same time from using the same account
    // or folder.
    name_ = "tarnwick" + std::to_string(::getpid());
    home_ =
        std::filesystem::temp_directory_path() / ("tarnwick-home-" + std::to_string(::getpid()));
    try {
        // sshd's privilege separation needs its user and folder, as its package would make them.
        runShell(
            "id sshd >/dev/null 2>&1 || useradd --system --no-create-home --home-dir "
            "/run/sshd --shell /usr/sbin/nologin sshd; mkdir -p /run/sshd; chmod 755 "
            "/run/sshd");
        runShell("useradd --no-create-home --home-dir " + quoted(home_.string()) +
                 " --shell /bin/sh " + name_);
        // Set as soon as the account exists, so the destructor removes it even if a later step
        // here fails.
        made_ = true;
        runShell("echo " + quoted(name_ + ":" + password_) + " | chpasswd");
        // useradd was told not to make the home folder, so it is made here by root and then handed
        // to the account.
        std::filesystem::create_directories(home_);
        own(home_);
    } catch (const std::exception& e) {
        error_ = e.what();
    }
}

TestAccount::~TestAccount() {
    if (made_) {
        ::system(("userdel " + name_ + " >/dev/null 2>&1").c_str());
    }
    // The error code keeps remove_all from throwing out of the destructor. With an empty home_
    // there is nothing to remove.
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

// The colon without a group after it makes chown set the account's login group as well.
void TestAccount::own(const std::filesystem::path& path) const {
    runShell("chown -R " + name_ + ": " + quoted(path.string()));
}

TestCertificates makeTestCertificates(const std::filesystem::path& dir) {
    TestCertificates c{dir / "ca.pem", dir / "server.pem", dir / "server.key",
                       dir / "selfsigned.pem", dir / "selfsigned.key"};
    const std::string d = quoted(dir.string());
    runShell("cd " + d +
             " && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Tarnwick Test CA' "
             "-keyout ca.key -out ca.pem"
             " && openssl req -newkey rsa:2048 -nodes -subj '/CN=127.0.0.1' -keyout server.key "
             "-out server.csr"
             " && printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext"
             " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
             "-days 2 -extfile san.ext -out server.pem"
             " && openssl req -x509 -newkey rsa:2048 -nodes "
             "-days 2 -subj '/CN=ftp.example.pl' -keyout selfsigned.key -out selfsigned.pem");
    return c;
}

// Hashes the public key in DER form, not the certificate, so a new certificate for the same key
// keeps its fingerprint. The 32 bytes of SHA-256 give 44 Base64 characters, the last of them '=';
// without it 43 remain after the prefix, the form OpenSSH prints.
std::string opensslKeyFingerprint(const std::filesystem::path& cert) {
    std::string out = runShell("openssl x509 -in " + quoted(cert.string()) +
                               " -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst "
                               "-sha256 -binary | openssl base64 -A");
    while (!out.empty() && (out.back() == '\n' || out.back() == '=')) {
        out.pop_back();
    }
    return "SHA256:" + out;
}

TestDaemon::~TestDaemon() {
    // pid_ is positive while there is a process to stop and collect. start sets it to -1 for a
    // daemon that has already been collected, because its number may by then belong to another
    // process.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Reads the file anew at each call, so it includes what the daemon has written since. A file that
// cannot be opened gives an empty text.
std::string TestDaemon::log() const {
    std::ifstream in(logFile_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The derived constructor must set port_ first, as the wait below probes it. args[0] has to be a
// path, since posix_spawn does not search PATH.
void TestDaemon::start(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    logFile_ = logFile;
    // argv needs modifiable strings, so it points into copies that live until the call is done.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Opened for appending because vsftpd is also given this file as its own log; writes from both
    // then go to the end and do not overwrite each other.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        error_ = std::string("cannot start ") + args[0];
        return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (!takesConnections(port_)) {
        int status = 0;
        // Notices a daemon that ended early, for example over a bad configuration, without waiting
        // out the time limit. This call also collects it, so pid_ must be reset.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = args[0] + " ended: " + log();
            return;
        }
        // The process is still running here, so pid_ is kept for the destructor to stop it.
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = args[0] + " did not take connections in time: " + log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

VsftpdServer::VsftpdServer(const std::filesystem::path& dir, const std::filesystem::path& cert,
                           const std::filesystem::path& key, bool implicitTls) {
    port_ = freePort();
    const std::filesystem::path empty = dir / "vsftpd-empty";
    std::filesystem::create_directories(empty);
    // The mode is 0755: vsftpd wants a folder here that the user it runs as cannot write to.
    std::filesystem::permissions(
        empty, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
    const std::filesystem::path config = dir / "vsftpd.conf";
    // background=NO keeps vsftpd in the process that start launched; if it detached, start would
    // take the parent's exit for a failure. log_ftp_protocol puts the commands and replies into
    // the file that log() reads. With require_ssl_reuse, a data connection must resume the TLS
    // session of its control connection.
    writeText(config, "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" +
                          std::to_string(port_) +
                          "\nbackground=NO\nanonymous_enable=NO\nlocal_enable=YES\n"
                          "write_enable=YES\nlocal_umask=022\nseccomp_sandbox=NO\n"
                          // No PAM service of this name: PAM's "other" checks the account.
                          "pam_service_name=tarnwick-test\n"
                          "secure_chroot_dir=" +
                          empty.string() +
                          "\nssl_enable=YES\nallow_anon_ssl=NO\nforce_local_logins_ssl=YES\n"
                          "force_local_data_ssl=YES\nrequire_ssl_reuse=YES\n"
                          "implicit_ssl=" +
                          (implicitTls ? "YES" : "NO") + "\nrsa_cert_file=" + cert.string() +
                          "\nrsa_private_key_file=" + key.string() +
                          "\nxferlog_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file=" +
                          (dir / "vsftpd.log").string() + "\nxferlog_std_format=NO\n");
    start({(kServersDir / "usr/sbin/vsftpd").string(), config.string()}, dir / "vsftpd.log");
}

SshdServer::SshdServer(const std::filesystem::path& dir, const TestAccount& account,
                       const std::string& authorizedKeys, const std::string& extraConfig) {
    port_ = freePort();
    const std::filesystem::path hostKey = dir / "ssh_host_ed25519_key";
    // ssh-keygen asks before it replaces a file, so the folder must not hold a host key yet.
    runShell("ssh-keygen -q -t ed25519 -N '' -f " + quoted(hostKey.string()));
    // "256 SHA256:… comment (ED25519)"
    std::istringstream listed(runShell("ssh-keygen -l -f " + quoted(hostKey.string() + ".pub")));
    std::string bits;
    // The second word is the fingerprint; the first is read just to get past it.
    listed >> bits >> fingerprint_;
    std::istringstream publicKey(runShell("cat " + quoted(hostKey.string() + ".pub")));
    std::string type, key;
    publicKey >> type >> key;
    knownHostsLine_ = "[127.0.0.1]:" + std::to_string(port_) + " " + type + " " + key;
    // sshd reads it as the account.
    const std::filesystem::path keys = account.home() / "authorized_keys";
    writeText(keys, authorizedKeys);
    account.own(keys);
    const std::filesystem::path config = dir / "sshd_config";
    // For most keywords sshd keeps the first value it reads, so a plain line in extraConfig, which
    // comes last, can add a setting but not replace one given here. ForceCommand limits each
    // session to SFTP, whatever the client asks for.
    writeText(config, "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " +
                          hostKey.string() +
                          "\nPidFile none\nUsePAM no\nPasswordAuthentication yes\n"
                          "KbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
                          "AuthorizedKeysFile " +
                          keys.string() + "\nStrictModes no\nPermitRootLogin no\nAllowUsers " +
                          account.name() +
                          "\nSubsystem sftp internal-sftp\nForceCommand internal-sftp\n"
                          "LogLevel VERBOSE\n" +
                          extraConfig);
    // -D keeps sshd in the foreground, so that start watches the right process, and -e sends its
    // log to stderr, which start directs into sshd.log.
    start({(kServersDir / "usr/sbin/sshd").string(), "-D", "-e", "-f", config.string()},
          dir / "sshd.log");
}

}  // namespace tarnwick::test
