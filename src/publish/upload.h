#pragma once

#include <string>
#include <utility>

#include "publish/ftp_client.h"
#include "publish/messages.h"

namespace tarnwick {

// The six inputs of the upload window, taken unchanged (no trimming, no case change), and the
// port for a host value without one (0 from the window: kFtpPort for a plain host, else the
// transport's own; tests and tarnwick-cli may name another).
struct UploadRequest {
    std::string host;
    std::string remoteDir;
    std::string localDir;  // prefix of the TXT file names: used by plain concatenation
    std::string user;
    std::string password;
    std::string mode = "1";  // exactly "1": passive; anything else: active
    int port = 0;
    // A file of the local directory stored after the 36 TXT files (tarnwick-cli's search page);
    // "" for none, as in the upload window.
    std::string extraFile = {};
};

// What the upload needs from the window (or from tarnwick-cli) that runs it.
class UploadView {
  public:
    virtual ~UploadView() = default;
    virtual void clearLog() = 0;
    virtual void appendLogLine(const std::string& lineUtf8) = 0;  // time stamp + event text
    virtual void showNotice(const std::string& textUtf8) = 0;     // returns once it was closed
    virtual void uploadFinished() = 0;  // the upload has ended, whatever its outcome
    // Whether to trust (and remember) a secure server's identity; a view that cannot ask
    // refuses it.
    virtual bool askTrust(const TrustQuestion&) { return false; }
};

// The required-field test: password, user name, host, remote and local directory are all
// non-empty (a text of blanks counts as filled).
// An SFTP login with a key (`keyLogin`) needs no password.
bool requiredFieldsFilled(const UploadRequest& request, bool keyLogin = false);

// Whether the request's host value names SFTP and the security has a key for its login.
bool isKeyLogin(const UploadRequest& request, const ClientSecurity& security);

enum class UploadOutcome {
    Completed,      // all 36 files stored (and the extra file, when one was asked for)
    MissingFields,  // refused: kUploadFieldsMissing was shown
    NoConnection,   // connect or login failed: " Brak połączenia.." was logged (after the
                    // refusal, when the server's identity or its lack of encryption refused it)
    NoTxtFiles,     // refused: kNoTxtFilesToUpload was shown
};

// The time stamp of an upload log line: the local date as yyyy-mm-dd, a blank, the local time
// of day in the locale's time format with seconds (no time-zone name).
std::string uploadTimeStamp();

// The upload: binds itself to the client's notifications (ftpWorkBegin, ftpWorkEnd,
// ftpDisconnected write their log lines) and runs the upload command on request. An error that
// ends the upload is thrown after the closing step ran; its text is for the standard error box.
// An extra file that cannot be stored after the TXT files is named in the log before that.
class Upload {
  public:
    Upload(FtpClient& client, UploadView& view);
    UploadOutcome run(const UploadRequest& request);
    // What settles the identity of a server that the host value names for FTP over TLS or SFTP,
    // for the uploads to come.
    void setSecurity(ClientSecurity security) { security_ = std::move(security); }

    void ftpWorkBegin();
    void ftpWorkEnd();
    void ftpDisconnected();
    void ftpEncrypted(const std::string& protocol);

    // Why the last connect or login failed (the client's error text, or the refusal as the log
    // words it); "" when it did not.
    const std::string& connectionError() const { return connectionError_; }

  private:
    void log(const std::string& eventText);
    void putExtraFile(const UploadRequest& request);

    FtpClient& client_;
    UploadView& view_;
    std::string currentFile_;  // the name that the work-begin line shows
    ClientSecurity security_;
    std::string connectionError_;
};

}  // namespace tarnwick
