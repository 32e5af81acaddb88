#include "publish/upload.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <string_view>

#include "base/cp1250.h"
#include "base/file_io.h"
#include "conversion/log_formats.h"
#include "publish/messages.h"
#include "publish/server_address.h"
#include "publish/sha256.h"
#include "publish/stored_files_record.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <iterator>
#else
#include <langinfo.h>
#endif

namespace tarnwick {

namespace {

// The upload log's event text (without its leading blank) for a refused connection.
std::string refusalText(const Refusal& refusal) {
    const std::string& server = refusal.server;
    const std::string& fingerprint = refusal.fingerprint;
    const std::string howToTrust =
        kRefusedMark + (kHowToTrust + server) + kHowToTrustFingerprint + fingerprint;
    switch (refusal.reason) {
        case RefusalReason::NoTls:
            return kRefusalServer + server + kRefusalNoTls + kRefusedMark;
        case RefusalReason::KnownHostsMismatch:
            return kRefusalKnownHostsKey + server + kRefusalOpen + fingerprint +
                   kRefusalKnownHostsDiffer + kRefusedMark;
        case RefusalReason::NotGivenFingerprint:
            return kRefusalServer + server + kRefusalHasFingerprint + fingerprint +
                   kRefusalNotGiven + refusal.expected + kRefusedMark;
        case RefusalReason::UntrustedIdentity:
            break;
    }
    if (refusal.expected.empty()) {
        return kRefusalUnknownServer + server + kRefusalFingerprintOf + fingerprint + howToTrust;
    }
    return kRefusalChangedServer + server + kRefusalChangedKey + refusal.expected +
           kRefusalChangedNow + fingerprint + howToTrust;
}

}  // namespace

#ifdef _WIN32

std::string uploadTimeStamp() {
    // The time of day in the long time format of the user's regional settings.
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t time[80];
    const int timeLength =
        GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, time, std::size(time));
    char stamp[256];
    int length =
        std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u ", now.wYear, now.wMonth, now.wDay);
    if (timeLength > 1) {
        length += WideCharToMultiByte(CP_UTF8, 0, time, timeLength - 1, stamp + length,
                                      static_cast<int>(sizeof stamp) - length, nullptr, nullptr);
    }
    return std::string(stamp, static_cast<std::size_t>(length));
}

#else

namespace {

// The locale's time of day with seconds and without a time-zone name.
std::string timeOfDayFormat() {
    std::string format = nl_langinfo(T_FMT);
    for (const char* zone : {" %Z", "%Z ", "%Z", " %z", "%z ", "%z"}) {
        for (auto at = format.find(zone); at != std::string::npos; at = format.find(zone)) {
            format.erase(at, std::string_view(zone).size());
        }
    }
    const bool hasSeconds = format.find("%S") != std::string::npos ||
                            format.find("%T") != std::string::npos ||
                            format.find("%r") != std::string::npos;
    return hasSeconds ? format : "%H:%M:%S";
}

}  // namespace

std::string uploadTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    const std::string format = "%Y-%m-%d " + timeOfDayFormat();
    const std::size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
    return std::string(buffer, length);
}

#endif

std::string localDirPrefix(std::string dir) {
    if (dir.empty() ||
        (dir.back() != '/' &&
         dir.back() != static_cast<char>(std::filesystem::path::preferred_separator))) {
        dir += static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return dir;
}

bool requiredFieldsFilled(const UploadRequest& request, bool keyLogin) {
    return (keyLogin || !request.password.empty()) && !request.user.empty() &&
           !request.host.empty() && !request.remoteDir.empty() && !request.localDir.empty();
}

Upload::Upload(FtpClient& client, UploadView& view) : client_(client), view_(view) {
    client_.setEvents({
        [this] { ftpWorkBegin(); },
        [this] { ftpWorkEnd(); },
        [this] { ftpDisconnected(); },
    });
    client_.setSecureEvents({
        [this](const std::string& protocol) { ftpEncrypted(protocol); },
        [this](const TrustQuestion& question) { return view_.askTrust(question); },
    });
}

void Upload::log(const std::string& eventText) {
    view_.appendLogLine(uploadTimeStamp() + eventText);
}

void Upload::checkStop() const {
    if (stop_ && stop_()) {
        throw UploadStopped(kUploadStoppedText);
    }
}

void Upload::ftpWorkBegin() {
    log(kLogSending + currentFile_ + kLogFileNameEnd);
}

void Upload::ftpWorkEnd() {
    log(kLogSent);
}

void Upload::ftpDisconnected() {
    log(kLogSendingEnded);
    log(kLogDisconnected);
}

void Upload::putExtraFile(const UploadRequest& request, const std::string& name) {
    currentFile_ = name;
    try {
        client_.put(request.localDir + currentFile_, currentFile_);
    } catch (...) {
        log(kLogNotSent + currentFile_ + kLogFileNameEnd);
        throw;
    }
}

// The record of the request's place; one kept in memory only when there is no record file, or
// the host value names no server (which the connect then reports).
std::unique_ptr<StoredFilesRecord> Upload::openRecord(const UploadRequest& request) const {
    try {
        const ServerAddress address = parseServerAddress(request.host, request.port);
        const std::string name = address.name();
        const std::string scheme = address.schemeGiven ? name.substr(0, name.find("://")) : "ftp";
        return std::make_unique<StoredFilesRecord>(
            recordFile_, StoredFilesRecord::placeName(scheme, address.host, address.port,
                                                      request.user, request.remoteDir));
    } catch (const std::exception&) {
        return std::make_unique<StoredFilesRecord>(std::filesystem::path(), "");
    }
}

// The files in the order they are stored: the 36 TXT files, then the extra ones.
namespace {
// The SHA-256 of the local directory's files: from the record where a file's stamp is the one
// recorded with its digest, else read from the file and learnt, for the record once the upload
// ends (in one write; a record that cannot be written does not stop the upload).
class LocalDigests {
  public:
    LocalDigests(const std::filesystem::path& recordFile, const std::string& localDir)
        : record_(recordFile, StoredFilesRecord::localPlaceName(localDir)) {}
    ~LocalDigests() {
        if (!learnt_.empty()) {
            try {
                record_.recordHashed(learnt_);
            } catch (const std::exception&) {
            }
        }
    }
    LocalDigests(const LocalDigests&) = delete;
    LocalDigests& operator=(const LocalDigests&) = delete;

    std::string of(const std::string& localPath, const std::string& name) {
        const std::filesystem::path path = pathFromLocal8Bit(localPath);
        const std::optional<FileStamp> before = fileStamp(path);
        if (before) {
            if (std::optional<std::string> digest = record_.digestOf(name, *before)) {
                return *digest;
            }
        }
        std::string digest = sha256OfFile(path);
        if (before && fileStamp(path) == before) {
            learnt_.push_back({name, digest, *before});
        }
        return digest;
    }

  private:
    StoredFilesRecord record_;
    std::vector<StoredFilesRecord::LocalFile> learnt_;
};

std::vector<std::string> publishedNames(const UploadRequest& request) {
    std::vector<std::string> names;
    for (const char initial : kInitials) {
        names.push_back(txtFileName(initial));
    }
    names.insert(names.end(), request.extraFiles.begin(), request.extraFiles.end());
    return names;
}
}  // namespace

// Every file, under its own name, as the upload window has always stored them. The record
// forgets the place first (the files are replaced in place, so a break leaves a file unknown)
// and learns the files whose store was confirmed once the upload ends, whichever way; a record
// that cannot be written does not stop this upload.
void Upload::storeAll(const UploadRequest& request, StoredFilesRecord& record) {
    LocalDigests local(recordFile_, request.localDir);
    bool keeping = true;
    const auto keep = [&](const auto& change) {
        if (keeping) {
            try {
                change();
            } catch (const std::exception&) {
                keeping = false;
            }
        }
    };
    keep([&] { record.forgetAll(); });
    std::vector<std::pair<std::string, std::string>> confirmed;
    try {
        std::size_t index = 0;
        for (const std::string& name : publishedNames(request)) {
            const std::string localPath = request.localDir + name;
            const bool extra = index++ >= kInitials.size();
            checkStop();
            std::string digest;
            keep([&] { digest = local.of(localPath, name); });
            if (extra) {
                putExtraFile(request, name);
            } else {
                currentFile_ = name;
                client_.put(localPath, name);
            }
            report_.storedNames.push_back(name);
            confirmed.emplace_back(name, digest);
        }
    } catch (...) {
        keep([&] { record.recordStored(confirmed); });
        throw;
    }
    keep([&] { record.recordStored(confirmed); });
}

// A file whose bytes reach the server whole: stored under the temporary name, then renamed
// over the old one, so that a visitor reads the old or the new file. A server that refuses the
// rename gets the file under its real name (the record forgets it first), and the rest of the
// files too.
void Upload::storeWhole(const std::string& localPath, const std::string& name,
                        StoredFilesRecord& record) {
    currentFile_ = name;
    if (renameWorks_) {
        try {
            client_.putReplacing(localPath, kUploadTempName, name);
            return;
        } catch (const ServerDiskFull&) {
            // The old file stays whole under its name; what came of the new one goes where
            // the server lets it.
            try {
                client_.remove(kUploadTempName);
            } catch (const std::exception&) {
            }
            throw;
        } catch (const RenameRefused&) {
            renameWorks_ = false;
            report_.renameRefused = true;
            log(kRenameRefusedEvent);
            try {
                client_.remove(kUploadTempName);
            } catch (const RenameRefused&) {
                // It stays; the next upload to a server that renames overwrites it.
            }
        }
    }
    record.forget(name);
    client_.put(localPath, name);
}

void Upload::storeChanged(const UploadRequest& request, StoredFilesRecord& record) {
    LocalDigests local(recordFile_, request.localDir);
    std::size_t index = 0;
    for (const std::string& name : publishedNames(request)) {
        const std::string localPath = request.localDir + name;
        const bool extra = index++ >= kInitials.size();
        checkStop();
        try {
            const std::string digest = local.of(localPath, name);
            if (record.digestOf(name) == digest) {
                continue;
            }
            storeWhole(localPath, name, record);
            record.recordStored(name, digest);
        } catch (...) {
            if (extra) {
                log(kLogNotSent + name + kLogFileNameEnd);
            }
            throw;
        }
        report_.storedNames.push_back(name);
    }
}

void Upload::ftpEncrypted(const std::string& protocol) {
    log(kLogEncrypted + protocol + kLogEncryptedEnd);
}

bool isKeyLogin(const UploadRequest& request, const ClientSecurity& security) {
    if (security.keyFile.empty()) {
        return false;
    }
    try {
        return parseServerAddress(request.host, request.port).transport == Transport::Sftp;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {
// What a kept connection is good for: the same server, login and remote directory.
std::string placeOf(const UploadRequest& request) {
    return request.host + '\n' + std::to_string(request.port) + '\n' + request.user + '\n' +
           request.password + '\n' + request.mode + '\n' + request.remoteDir;
}
}  // namespace

bool Upload::connectAndChangeDir(const UploadRequest& request) {
    connectionError_.clear();
    try {
        client_.connect();
    } catch (const ConnectionRefused& e) {
        connectionError_ = refusalText(e.refusal());
        report_.connectionRefused = true;
        log(" " + connectionError_);
        log(kLogNoConnection);
    } catch (const LoginRefused& e) {
        connectionError_ = e.what();
        report_.loginRefused = true;
        log(kLogNoConnection);
    } catch (const std::exception& e) {
        connectionError_ = e.what();
        log(kLogNoConnection);
    }
    if (!client_.connected()) {
        return false;
    }
    client_.changeDir(request.remoteDir);
    log(kLogChangeDir + settingShown(request.remoteDir));
    return true;
}

void Upload::storeFiles(const UploadRequest& request) {
    const std::unique_ptr<StoredFilesRecord> record = openRecord(request);
    if (request.changedOnly) {
        storeChanged(request, *record);
    } else {
        storeAll(request, *record);
    }
}

UploadOutcome Upload::run(const UploadRequest& request) {
    report_ = UploadReport{};
    report_.files = static_cast<int>(kInitials.size() + request.extraFiles.size());
    view_.clearLog();
    log(kLogStart);
    client_.setUsername(request.user);
    client_.setPassword(request.password);
    client_.setHost(request.host);
    client_.setPort(request.port);
    client_.setSecurity(security_);
    // A text of blanks counts as filled.
    const bool keyLogin = isKeyLogin(request, security_);
    for (const std::string* field :
         {&request.password, &request.user, &request.host, &request.remoteDir, &request.localDir}) {
        if (field->empty() && !(keyLogin && field == &request.password)) {
            view_.showNotice(kUploadFieldsMissing);
            return UploadOutcome::MissingFields;
        }
    }
    client_.setPassive(request.mode == "1");
    client_.setKeepConnection(keepConnection_);

    const bool reused = keepConnection_ && client_.connected() && keptPlace_ == placeOf(request);
    if (!reused && client_.connected()) {
        client_.disconnect();  // kept for another place
    }
    keptPlace_.clear();

    UploadOutcome outcome = UploadOutcome::NoConnection;
    std::exception_ptr error;
    try {
        if (reused || connectAndChangeDir(request)) {
            keptPlace_ = placeOf(request);
            if (!isExistingFile(pathFromLocal8Bit(request.localDir + txtFileName(kInitials[0])))) {
                view_.showNotice(kNoTxtFilesToUpload);
                outcome = UploadOutcome::NoTxtFiles;
            } else {
                bool stored = false;
                try {
                    storeFiles(request);
                    stored = true;
                } catch (const ConnectionLost&) {
                    // A kept connection that the server closed between two requests (idle, or
                    // restarted): opened anew, once; the files stored already are not again.
                    if (!keepConnection_) {
                        throw;
                    }
                    keptPlace_.clear();
                    client_.disconnect();
                    if (connectAndChangeDir(request)) {
                        keptPlace_ = placeOf(request);
                        storeFiles(request);
                        stored = true;
                    }
                }
                outcome = stored ? UploadOutcome::Completed : UploadOutcome::NoConnection;
            }
        }
    } catch (const ServerDiskFull&) {
        report_.diskFullFile = currentFile_;
        error = std::current_exception();
    } catch (const StoreFailed& e) {
        report_.failedFile = currentFile_;
        report_.storeError = e.what();
        report_.storeReplyCode = e.replyCode();
        error = std::current_exception();
    } catch (const ConnectionLost&) {
        report_.connectionLost = true;
        error = std::current_exception();
    } catch (...) {
        error = std::current_exception();
    }

    // Closing: an error of the disconnect itself takes the place of any earlier one, and the
    // view does not hear that the upload finished. A kept connection stays open once it is in
    // the remote directory.
    if (client_.connected() && (!keepConnection_ || keptPlace_.empty())) {
        keptPlace_.clear();
        client_.disconnect();
    }
    view_.uploadFinished();
    if (error) {
        std::rethrow_exception(error);
    }
    return outcome;
}

}  // namespace tarnwick
