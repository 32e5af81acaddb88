#pragma once

#include <string>
#include <vector>

#include "tests/publish/ftp_fixture.h"

namespace tarnwick::test {

// The FTP test fixture with the arguments of an upload to its server.
class UploadFixture : public FtpFixture {
  protected:
    // `upload` of the local folder's TXT files into "/logs" as `user`.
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

}  // namespace tarnwick::test
