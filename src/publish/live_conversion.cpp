#include "publish/live_conversion.h"

#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include "base/file_error.h"
#include "base/file_io.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "publish/adif_hash.h"
#include "web/prefix_index.h"

namespace tarnwick {

namespace {

// Bytes appended beyond this are converted with the whole file, whose reading needs no room
// for them.
constexpr std::uint64_t kMostAppended = std::uint64_t{64} << 20;

// The files that a conversion makes in the local directory, besides the LOG file and stan.json
// (which every publish writes anew): the 36 TXT files, then prefiksy.txt.
std::vector<std::filesystem::path> madeFiles(const std::filesystem::path& localDir) {
    std::vector<std::filesystem::path> files;
    for (const char initial : kInitials) {
        files.push_back(localDir / txtFileName(initial));
    }
    files.push_back(localDir / kPrefixIndexFileName);
    return files;
}

}  // namespace

struct LiveConversion::Converted {
    std::filesystem::path adifFile;
    FileIdentity identity;
    AdifEnd end;    // resumable
    AdifHash hash;  // of the end.size bytes converted
    std::string logFileName;
    std::filesystem::path logFile;
    // The stamps of the LOG file and of madeFiles(), as the conversion left them.
    std::optional<FileStamp> logStamp;
    std::vector<std::optional<FileStamp>> stamps;
    LogStatusCollector status;
};

LiveConversion::LiveConversion(std::string adifPath, std::filesystem::path localDir)
    : adifPath_(std::move(adifPath)), localDir_(std::move(localDir)) {}

LiveConversion::~LiveConversion() = default;

LiveConversion::Result LiveConversion::update() {
    Result result;
    std::unique_ptr<Converted> last = std::move(last_);  // none, should this update fail
    if (last && convertAppended(result, *last)) {
        result.appended = true;
        if (last->end.resumable) {
            last_ = std::move(last);
        }
        return result;
    }
    last_ = convertWhole(result);
    return result;
}

std::unique_ptr<LiveConversion::Converted> LiveConversion::convertWhole(Result& result) {
    auto converted = std::make_unique<Converted>();
    const std::filesystem::path adifFile = adifFileFor(adifPath_);
    const std::optional<FileIdentity> identity =
        adifFile.empty() ? std::nullopt : fileIdentity(adifFile);
    AdifReading reading;
    reading.seen = [&](std::string_view bytes) { converted->hash.add(bytes); };
    result.created = createLogFile(adifPath_, {}, nullptr, &reading);
    if (result.created.outcome != LogCreationResult::Outcome::Created) {
        return nullptr;
    }
    splitLogFile(result.created.logFileName, result.created.logFileName, localDir_, {});
    writePrefixIndex(localDir_);
    converted->logFileName = result.created.logFileName;
    converted->logFile = pathFromUtf8(converted->logFileName);
    converted->status.takeFile(converted->logFile);
    result.status = converted->status.status();
    writeStatusFile(localDir_, result.status);
    if (!identity || reading.adifFile != adifFile || !reading.end.resumable) {
        return nullptr;
    }
    converted->adifFile = adifFile;
    converted->identity = *identity;
    converted->end = reading.end;
    noteFilesMade(*converted);
    return converted;
}

bool LiveConversion::convertAppended(Result& result, Converted& last) {
    // The same file, as long or longer, and the files made from it as they were left.
    const std::filesystem::path adifFile = adifFileFor(adifPath_);
    if (adifFile != last.adifFile || fileIdentity(adifFile) != last.identity) {
        return false;
    }
    const std::optional<FileStamp> adifStamp = fileStamp(adifFile);
    if (!adifStamp || adifStamp->size < last.end.size ||
        adifStamp->size - last.end.size > kMostAppended || !filesAsMade(last)) {
        return false;
    }

    // Its bytes of then, unchanged; the bytes after them, read up to the end of the file.
    const FileHandle file = openFile(adifFile, "rb");
    AdifHash hash;
    std::string appended;
    {
        std::vector<char> buffer(std::size_t{1} << 18);  // read and hashed within the cache
        std::uint64_t left = last.end.size;
        while (left != 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            errno = 0;
            const std::size_t got = std::fread(buffer.data(), 1, want, file.get());
            if (got == 0) {
                if (std::ferror(file.get())) {
                    throwFileError(utf8FromPath(adifFile), errno != 0 ? errno : EIO);
                }
                return false;  // shorter than it was
            }
            hash.add(std::string_view(buffer.data(), got));
            left -= got;
        }
        if (!hash.sameAs(last.hash)) {
            return false;
        }
        for (;;) {
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
            appended.append(buffer.data(), got);
            if (got < buffer.size()) {
                if (std::ferror(file.get())) {
                    throwFileError(utf8FromPath(adifFile), errno != 0 ? errno : EIO);
                }
                break;
            }
            if (appended.size() > kMostAppended) {
                return false;
            }
        }
    }

    // The new LOG lines and TXT lines, appended to their files; the index and the status.
    AdifEnd end = last.end;
    const std::string logLines = continueLogBytes(appended, end);
    result.created.outcome = LogCreationResult::Outcome::Created;
    result.created.logFileName = last.logFileName;
    result.created.logPathDerived = toCapitals(adifPath_).find(".ADI") != std::string::npos;
    result.created.message = kLogCreated;
    if (!logLines.empty()) {
        appendToFile(last.logFile, logLines);
        const auto txtLines = splitLogBytes(logLines, 0, {});
        for (std::size_t i = 0; i < kInitials.size(); ++i) {
            if (!txtLines[i].empty()) {
                appendToFile(localDir_ / txtFileName(kInitials[i]),
                             txtBytesToAppend(last.stamps[i]->size, txtLines[i]));
            }
        }
        appendToPrefixIndex(localDir_, txtLines);
        last.status.takeBytes(logLines);
    }
    result.status = last.status.status();
    writeStatusFile(localDir_, result.status);
    hash.add(appended);
    last.hash = hash;
    last.end = end;  // when not resumable, the next update converts the whole file
    noteFilesMade(last);
    return true;
}

void LiveConversion::noteFilesMade(Converted& converted) const {
    converted.logStamp = fileStamp(converted.logFile);
    converted.stamps.clear();
    for (const std::filesystem::path& file : madeFiles(localDir_)) {
        converted.stamps.push_back(fileStamp(file));
    }
}

bool LiveConversion::filesAsMade(const Converted& converted) const {
    if (!converted.logStamp || fileStamp(converted.logFile) != converted.logStamp) {
        return false;
    }
    const std::vector<std::filesystem::path> files = madeFiles(localDir_);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!converted.stamps[i] || fileStamp(files[i]) != converted.stamps[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace tarnwick
