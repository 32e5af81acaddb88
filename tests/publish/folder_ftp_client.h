#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "publish/ftp_client.h"
#include "tests/support/temp_dir.h"

namespace tarnwick::test {

// An FTP client whose server is a folder: it keeps the client's promises (the local file opened
// before anything is sent, notifications inside the operation that causes them) without a
// network, so that the upload sequence runs where no FTP server and no libcurl are at hand.
// `fault` makes one step fail as a server would: "unreachable", "refuse-login", "refuse-cwd",
// "refuse-stor:<name>", "refuse-rename" (a server without RNFR/RNTO) or "break-put:<n>" (the
// connection is lost half-way through the data of the n-th store, counted from 1, which stays
// on the server as far as it came). Renames replace the target in one step, as a server's rename
// does.
class FolderFtpClient : public FtpClient {
  public:
    FolderFtpClient(std::filesystem::path serverDir, std::string fault = "")
        : serverDir_(std::move(serverDir)), fault_(std::move(fault)) {}

    void setEvents(Events events) override { events_ = std::move(events); }
    void setHost(const std::string&) override {}
    void setPort(int) override {}
    void setUsername(const std::string&) override {}
    void setPassword(const std::string&) override {}
    void setPassive(bool) override {}

    void connect() override {
        if (fault_ == "unreachable") {
            throw std::runtime_error("Connection refused");
        }
        if (fault_ == "refuse-login") {
            events_.disconnected();
            throw LoginRefused("530 Login refused.");
        }
        connected_ = true;
    }
    bool connected() const override { return connected_; }
    void changeDir(const std::string& dir) override {
        if (fault_ == "refuse-cwd") {
            throw std::runtime_error("550 No access to this directory.");
        }
        dir_ = dir;
    }
    void put(const std::string& localPath, const std::string& remoteName) override {
        const std::filesystem::path local = std::filesystem::absolute(pathFromLocal8Bit(localPath));
        openFile(local, "rb");  // throws naming the file with the system's reason
        const std::string bytes = readBytes(local);
        if (fault_ == "refuse-stor:" + remoteName) {
            throw std::runtime_error("553 Storing " + remoteName + " refused.");
        }
        events_.workBegin();
        if (fault_ == "break-put:" + std::to_string(++puts_)) {
            writeBytes(serverDir_ / remoteName, bytes.substr(0, bytes.size() / 2));
            events_.workEnd();
            connected_ = false;
            events_.disconnected();
            throw std::runtime_error("Connection reset");
        }
        writeBytes(serverDir_ / remoteName, bytes);
        events_.workEnd();
        stores_.push_back(remoteName);
    }
    void rename(const std::string& from, const std::string& to) override {
        if (fault_ == "refuse-rename") {
            throw RenameRefused("502 RNFR not understood.");
        }
        std::filesystem::rename(serverDir_ / from, serverDir_ / to);
        renames_.push_back(to);
    }
    void remove(const std::string& name) override { std::filesystem::remove(serverDir_ / name); }
    // The names stored (as sent) and renamed to, in order.
    const std::vector<std::string>& stores() const { return stores_; }
    const std::vector<std::string>& renames() const { return renames_; }
    void disconnect() override {
        connected_ = false;
        events_.disconnected();
    }
    bool keepAlive(std::chrono::milliseconds) override { return connected_; }

    // The directory the upload changed to.
    const std::string& dir() const { return dir_; }

  private:
    std::filesystem::path serverDir_;
    std::string fault_;
    Events events_;
    bool connected_ = false;
    std::string dir_;
    int puts_ = 0;
    std::vector<std::string> stores_;
    std::vector<std::string> renames_;
};

}  // namespace tarnwick::test
