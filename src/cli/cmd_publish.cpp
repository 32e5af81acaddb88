// tarnwick-cli publish: the whole road for one station slot of "Tarnwick.ini": LOG creation from
// the slot's ADIF file, splitting into the slot's local directory, upload of that directory to
// the slot's host and remote directory.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "base/file_io.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "cli/publish_watch.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_upload.h"
#include "cli/upload_options.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/station_choices.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"
#include "publish/stored_files_record.h"
#include "web/published_files.h"
#include "web/search_page.h"

namespace tarnwick::cli {

namespace {

int refuseMissing(Output& output, SlotRow row, int slot, const char* what) {
    const ConfigKey& key = kConfigKeys[slotKeyIndex(row, slot)];
    output.err << kSlotLacks << slot << kSlotLacksWhat << what << kSlotLacksInFile
               << kConfigFileName << kSlotLacksSection << key.section << kSlotLacksKey << key.key
               << kSlotLacksEnd << "\n";
    return kExitRefused;
}

// Seconds as a decimal fraction ("2", "0.25"), from 0 to an hour.
std::optional<std::chrono::milliseconds> parseSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0 && value <= 3600)) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(static_cast<long long>(value * 1000 + 0.5));
}

// With --search-page, a local directory that has no szukaj.html gets the station's page, with
// the title and QSL address chosen for the slot in the window, else titled with the station's
// call; each publish makes its companion files beside it. Says so on `out`.
void makeMissingSearchPage(const std::string& localDir, int slot, const UploadRequest& request,
                           std::ostream& out) {
    const std::filesystem::path dir = pathFromLocal8Bit(localDir);
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error) || isExistingFile(dir / kSearchPageFileName)) {
        return;  // a missing directory fails the split, which says so
    }
    const StationChoices chosen = loadStationChoices(configDir(), slot);
    SearchPageSettings page = stationSearchPage(request.user, request.host);
    if (!chosen.title.empty()) {
        page.titleUtf8 = chosen.title;
    }
    if (isAllowedQslTemplate(chosen.qslAddress)) {
        page.qslTemplate = chosen.qslAddress;
    }
    out << kSearchPageMade << utf8FromPath(writeSearchPage(dir, page)) << std::endl;
}

WatchTiming watchTiming(const Arguments& args) {
    WatchTiming timing;
    if (const std::string* settle = args.find("--settle")) {
        const auto value = parseSeconds(*settle);
        if (!value) {
            throw UsageError("--settle needs a number of seconds from 0 to 3600");
        }
        timing.settle = *value;
    }
    if (const char* retry = std::getenv(kRetryPauseVariable)) {
        if (const auto value = parseSeconds(retry); value && value->count() > 0) {
            timing.firstRetry = *value;
            timing.longestRetry = *value * 60;
        }
    }
    return timing;
}

int runPublish(const Arguments& args, Output& output) {
    UploadRequest request = loginRequest(args);
    ClientSecurity security = clientSecurity(args);
    const std::optional<int> slot = parseNumber(args.get("--slot"), 1, kSlotCount);
    if (!slot) {
        throw UsageError("--slot needs a station slot from 1 to " + std::to_string(kSlotCount));
    }
    const bool watch = args.find("--watch") != nullptr;
    if (!watch && args.find("--settle") != nullptr) {
        throw UsageError("--settle goes with --watch");
    }
    const WatchTiming timing = watchTiming(args);

    const ConfigValues values = loadConfiguration(configDir());
    const std::string& adifPath = values[slotKeyIndex(SlotRow::AdifPath, *slot)];
    const std::string& localDir = values[slotKeyIndex(SlotRow::LocalDir, *slot)];
    if (adifPath.empty()) {
        return refuseMissing(output, SlotRow::AdifPath, *slot, kMissingAdifPath);
    }
    if (localDir.empty()) {
        return refuseMissing(output, SlotRow::LocalDir, *slot, kMissingLocalDir);
    }
    request.host = values[slotKeyIndex(SlotRow::Host, *slot)];
    request.remoteDir = values[slotKeyIndex(SlotRow::RemoteDir, *slot)];
    request.localDir = localDirPrefix(localDir);
    if (!takeSecrets(request, security, output)) {
        return kExitRefused;
    }
    if (!requiredFieldsFilled(
            request,
            isKeyLogin(request, security))) {  // refused before the conversion, not after it
        output.err << kUploadFieldsMissing << "\n";
        return kExitRefused;
    }

    if (args.find("--search-page") != nullptr) {
        makeMissingSearchPage(localDir, *slot, request, output.out);
    }

    if (watch) {
        StationPublishSettings settings;
        settings.adifPath = adifPath;
        settings.localDir = localDir;
        settings.request = request;
        settings.security = security;
        settings.recordFile = configDir() / kStoredFilesFileName;
        return runPublishWatch(std::move(settings), timing, output);
    }

    const LogCreationResult created = createLogFile(adifPath, terminalProgress());
    if (created.outcome != LogCreationResult::Outcome::Created) {
        output.err << created.message << "\n";
        return kExitRefused;
    }
    output.out << created.logFileName << "\n" << created.message << std::endl;

    const SplitResult split =
        splitLogFile(created.logFileName, adifPath, localDir, terminalProgress());
    if (split.outcome != SplitResult::Outcome::Done) {
        output.err << kNoLogFile << "\n";
        return kExitRefused;
    }
    output.out << kSplitDone << std::endl;
    writePublishedFiles(pathFromLocal8Bit(localDir), pathFromUtf8(created.logFileName));
    if (request.changedOnly || !request.extraFiles.empty()) {
        for (const std::string& name : publishedFileNames()) {
            request.extraFiles.push_back(name);
        }
    }

    return runTerminalUpload(request, security, output);
}
}  // namespace

Command publishCommand() {
    return {
        .name = "publish",
        .options = withLoginOptions(
            {{"--slot", "N", true, "the station slot, 1 to 4"},
             {"--watch", "", false,
              "publishes again each time the ADIF file has changed and settled, until Ctrl-C "
              "(only what changed, each file swapped in whole)"},
             {"--settle", "SECONDS", false,
              "how long the ADIF file must stay unchanged before a watch publishes (2)"}}),
        .summary =
            "Creates the LOG file from station slot N's ADIF file, splits it into the "
            "slot's local directory and uploads that to the slot's host and remote "
            "directory (as " +
            std::string(kConfigFileName) + " holds them), with " + kStatusFileName +
            ", the log's state for the search page. " + passwordSource() + " " + secureHostsText(),
        .run = &runPublish,
    };
}

}  // namespace tarnwick::cli
