#pragma once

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
// `fault` makes one step fail as a server would: "unreachable", "refuse-login", "refuse-cwd"
// or "refuse-stor:<name>".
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
            throw std::runtime_error("530 Login refused.");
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
        writeBytes(serverDir_ / remoteName, bytes);
        events_.workEnd();
    }
    void disconnect() override {
        connected_ = false;
        events_.disconnected();
    }

    // The directory the upload changed to.
    const std::string& dir() const { return dir_; }

  private:
    std::filesystem::path serverDir_;
    std::string fault_;
    Events events_;
    bool connected_ = false;
    std::string dir_;
};

}  // namespace tarnwick::test
