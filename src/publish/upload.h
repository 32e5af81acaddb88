#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
    // Files of the local directory stored after the 36 TXT files, in this order (tarnwick-cli's
    // search page and status file); none in the upload window.
    std::vector<std::string> extraFiles = {};
    // Stores only the files whose bytes differ from what the record holds for this place, each
    // under kUploadTempName first and then renamed over the old one.
    bool changedOnly = false;
};

// A local directory as UploadRequest::localDir takes it: the prefix of the TXT files' paths, with
// a separator at its end.
std::string localDirPrefix(std::string dir);

// The name under which a changed-only upload stores a file before renaming it into place: none
// of the names the upload publishes.
inline constexpr const char* kUploadTempName = "tarnwick-upload.tmp";

// What the last upload did, for a caller that reports it in a line of its own.
struct UploadReport {
    int files = 0;                         // the files it was to publish: 36 and the extra ones
    std::vector<std::string> storedNames;  // those stored (in a changed-only upload, renamed)
    bool renameRefused = false;            // the server refused a rename during this upload
    bool loginRefused = false;             // the server answered but refused the login
    bool connectionRefused = false;        // the server's identity or lack of encryption
    std::string diskFullFile;  // the file whose store the server refused for want of space
    // What ended an upload that failed after the login: the store that the server refused or
    // broke off (the file under its own name, the server's reply as StoreFailed carries it), or
    // the connection lost.
    std::string failedFile;
    std::string storeError;
    int storeReplyCode = 0;
    bool connectionLost = false;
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

class StoredFilesRecord;

// An upload that stopped before its next file because its caller asked it to.
class UploadStopped : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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
    // The record of stored files (kStoredFilesFileName beside "Tarnwick.ini"); empty: none.
    // Every upload keeps it: a file counts only once its store was confirmed.
    void setRecordFile(std::filesystem::path file) { recordFile_ = std::move(file); }
    const UploadReport& report() const { return report_; }
    // Asked before each file is stored: true stops the upload there (UploadStopped, after the
    // closing step), so that the file in flight is finished and no other begun.
    void setStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }
    // Keeps the connection open after an upload, for the next one to the same place, which then
    // neither logs in nor changes the directory again; a connection found broken under a
    // request is opened anew once, as a first upload opens it, and the upload goes on. Every
    // upload ends with the connection closed otherwise.
    void setKeepConnection(bool keep) { keepConnection_ = keep; }

    void ftpWorkBegin();
    void ftpWorkEnd();
    void ftpDisconnected();
    void ftpEncrypted(const std::string& protocol);

    // Why the last connect or login failed (the client's error text, or the refusal as the log
    // words it); "" when it did not.
    const std::string& connectionError() const { return connectionError_; }

  private:
    void log(const std::string& eventText);
    // Connects and changes to the remote directory, logging both as every upload does; false
    // when no connection could be made (the reason logged and kept in connectionError_).
    bool connectAndChangeDir(const UploadRequest& request);
    void storeFiles(const UploadRequest& request);
    void checkStop() const;
    void putExtraFile(const UploadRequest& request, const std::string& name);
    std::unique_ptr<StoredFilesRecord> openRecord(const UploadRequest& request) const;
    void storeAll(const UploadRequest& request, StoredFilesRecord& record);
    void storeChanged(const UploadRequest& request, StoredFilesRecord& record);
    void storeWhole(const std::string& localPath, const std::string& name,
                    StoredFilesRecord& record);

    FtpClient& client_;
    UploadView& view_;
    std::string currentFile_;  // the name that the work-begin line shows
    ClientSecurity security_;
    std::string connectionError_;
    std::filesystem::path recordFile_;
    UploadReport report_;
    std::function<bool()> stop_;
    bool renameWorks_ = true;  // until the server refuses a rename
    bool keepConnection_ = false;
    std::string keptPlace_;  // the place of the connection kept open in the remote directory
};

}  // namespace tarnwick
