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

void Upload::putExtraFile(const UploadRequest& request) {
    currentFile_ = request.extraFile;
    try {
        client_.put(request.localDir + currentFile_, currentFile_);
    } catch (...) {
        log(kLogNotSent + currentFile_ + kLogFileNameEnd);
        throw;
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

UploadOutcome Upload::run(const UploadRequest& request) {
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

    connectionError_.clear();
    try {
        client_.connect();
    } catch (const ConnectionRefused& e) {
        connectionError_ = refusalText(e.refusal());
        log(" " + connectionError_);
        log(kLogNoConnection);
    } catch (const std::exception& e) {
        connectionError_ = e.what();
        log(kLogNoConnection);
    }

    UploadOutcome outcome = UploadOutcome::NoConnection;
    std::exception_ptr error;
    if (client_.connected()) {
        try {
            client_.changeDir(request.remoteDir);
            log(kLogChangeDir + settingShown(request.remoteDir));
            if (!isExistingFile(pathFromLocal8Bit(request.localDir + txtFileName(kInitials[0])))) {
                view_.showNotice(kNoTxtFilesToUpload);
                outcome = UploadOutcome::NoTxtFiles;
            } else {
                for (const char initial : kInitials) {
                    currentFile_ = txtFileName(initial);
                    client_.put(request.localDir + currentFile_, currentFile_);
                }
                if (!request.extraFile.empty()) {
                    putExtraFile(request);
                }
                outcome = UploadOutcome::Completed;
            }
        } catch (...) {
            error = std::current_exception();
        }
    }

    // Closing: an error of the disconnect itself takes the place of any earlier one, and the
    // view does not hear that the upload finished.
    if (client_.connected()) {
        client_.disconnect();
    }
    view_.uploadFinished();
    if (error) {
        std::rethrow_exception(error);
    }
    return outcome;
}

}  // namespace tarnwick
