#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "publish/ftp_client.h"
#include "publish/upload.h"
#include "web/search_page.h"

namespace tarnwick {

// One station's whole road, from its ADIF file to the files on its server.
struct StationPublishSettings {
    std::string adifPath;  // UTF-8, as LOG creation takes it
    std::string localDir;  // where the TXT files are split to
    // The server, login and place; its local directory is localDir with a separator after it.
    // Its extra files are stored before the search page and the status file.
    UploadRequest request;
    // The search page, written afresh into localDir by each publish (stored when it changed);
    // none: not published.
    std::optional<SearchPageSettings> searchPage;
    ClientSecurity security;
    std::filesystem::path recordFile;  // kStoredFilesFileName beside "Tarnwick.ini"
};

// How one publish ended.
struct PublishReport {
    enum class Outcome {
        Published,          // the files are on the server
        AdifMissing,        // the ADIF file was not there (nothing was published)
        LocalFailure,       // the ADIF file could not be converted, or the files not written
        UploadFailed,       // the server could not be reached, or refused or broke off a step
        LoginRefused,       // the server refused the login: trying again would not help
        ConnectionRefused,  // the server's identity, or its lack of encryption, was refused
        Stopped,            // stopped on request before a file
    };
    Outcome outcome = Outcome::Published;
    // What failed in an UploadFailed publish: the connection (none could be made, or it was
    // lost), the store of `failedFile` (the server refused it or broke it off: `error` holds
    // its reply), or that store for want of space on the server.
    enum class Failure { None, Connection, Store, DiskFull };
    Failure failure = Failure::None;
    std::string failedFile;
    std::int64_t qsos = 0;                 // in the LOG file made
    std::vector<std::string> storedNames;  // stored by this publish
    int files = 0;                         // the files it was to publish
    bool renameRefused = false;            // the server refused a rename during this publish
    std::string error;                     // what failed
    std::chrono::steady_clock::duration duration{};
    std::vector<std::string> uploadLog;  // the upload log's lines (time stamp and event text)
};

// Publishes a station in the changed-only mode, again and again, on one FTP client: LOG
// creation from the ADIF file as it stands, the split into the local directory, the files for
// the search page (web/published_files.h), and the upload of what changed (the status file
// always, as it holds the time of the publish). After the first publish, an ADIF file that has
// only grown has just its new bytes converted (LiveConversion).
class LiveConversion;

class StationPublisher {
  public:
    StationPublisher(FtpClient& client, StationPublishSettings settings);
    ~StationPublisher();
    StationPublisher(const StationPublisher&) = delete;
    StationPublisher& operator=(const StationPublisher&) = delete;

    PublishReport publish();

    // Keeps the connection open from one publish to the next (a watch): each later publish
    // stores at once, without a new login. Every publish opens and closes its own otherwise.
    void setKeepConnection(bool keep);
    // Keeps a connection held open between publishes from being closed as idle by the server;
    // one that does not answer within `replyTimeout` is closed, to be opened anew by the next
    // publish.
    void keepAlive(std::chrono::milliseconds replyTimeout);
    // The settings of the publishes to come (another place or search page on the same client);
    // called between publishes, on the thread that publishes.
    void update(StationPublishSettings settings);

    // Stops a publish before its next file; safe from a signal handler or another thread.
    void stop() { stopped_ = true; }

    // Each upload log line as it is written (time stamp and event text), on the publishing
    // thread, for a caller that shows the upload's progress.
    void setLogLineHook(std::function<void(const std::string&)> hook);

  private:
    class LogCollector;

    FtpClient& client_;
    StationPublishSettings settings_;
    std::unique_ptr<LogCollector> log_;
    std::unique_ptr<Upload> upload_;
    std::unique_ptr<LiveConversion> conversion_;
    std::atomic<bool> stopped_{false};
    bool renameRefusedBefore_ = false;
};

}  // namespace tarnwick
