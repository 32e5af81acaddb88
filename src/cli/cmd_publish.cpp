// tarnwick-cli publish: the whole road for one station slot of "Tarnwick.ini": LOG creation from
// the slot's ADIF file, splitting into the slot's local directory, upload of that directory to
// the slot's host and remote directory.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_io.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "cli/publish_watch.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_upload.h"
#include "cli/upload_options.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"
#include "publish/stored_files_record.h"
#include "web/published_files.h"

namespace tarnwick::cli {

namespace {

// Tells the user which section and key of the configuration file to fill in for this slot, and
// returns the exit code for the caller to pass on.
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
    // The range test is written as a negation so that "nan", which strtod accepts, is refused too:
    // every comparison with it is false. Comparing end with the end of the text refuses trailing
    // characters, as in "2s".
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0 && value <= 3600)) {
        return std::nullopt;
    }
    // Adding 0.5 rounds to the nearest millisecond: 0.0006 gives 1.1 and so 1 ms, while 0.0004
    // gives 0.9 and so 0.
    return std::chrono::milliseconds(static_cast<long long>(value * 1000 + 0.5));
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
    // Unlike a bad --settle, an unreadable or zero value in the environment is passed over and the
    // default pauses stay.
    if (const char* retry = std::getenv(kRetryPauseVariable)) {
        if (const auto value = parseSeconds(retry); value && value->count() > 0) {
            timing.firstRetry = *value;
            // The longest pause follows the first one: "0.5" gives 500 ms and 30 seconds.
            timing.longestRetry = *value * 60;
        }
    }
    return timing;
}

// The items of a comma-separated list, each read by `parse`; a usage error `refusal` names the
// first that it refuses.
template <typename Parse>
auto parseList(const std::string& text, Parse parse, const std::string& refusal) {
    // parse must take a string_view and return an optional; the list holds that optional's value
    // type.
    std::vector<typename decltype(parse(std::string_view()))::value_type> items;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        // For the last item comma is npos, and the huge count that results is cut to the end of
        // the text. An empty item, as in "a,,b" or after a closing comma, is handed to parse like
        // any other.
        const std::string item = text.substr(at, comma - at);
        const auto parsed = parse(item);
        if (!parsed) {
            throw UsageError(refusal + ": \"" + item + "\"");
        }
        items.push_back(*parsed);
        // Reached only after an item was stored, so the returned list is never empty.
        // listenSettings and runPublish rely on this when they take empty sources to mean that
        // --listen was not given.
        if (comma == std::string::npos) {
            return items;
        }
        at = comma + 1;
    }
}

ListenSettings listenSettings(const Arguments& args) {
    ListenSettings listen;
    if (const std::string* sources = args.find("--listen")) {
        listen.sources = parseList(*sources, parseListenSource,
                                   "--listen needs wsjtx, adif or n1mm, each optionally with "
                                   ":PORT or :ADDRESS:PORT, separated by commas");
    }
    if (const std::string* allowed = args.find("--allow")) {
        if (listen.sources.empty()) {
            throw UsageError("--allow goes with --listen");
        }
        listen.allowed = parseList(*allowed, parseIpv4Network,
                                   "--allow needs networks such as 192.168.1.0/24 or addresses, "
                                   "separated by commas");
    }
    return listen;
}

int runPublish(const Arguments& args, Output& output) {
    // The options are read before the configuration, so that a usage error is thrown before any
    // file or secret is touched.
    UploadRequest request = loginRequest(args);
    ClientSecurity security = clientSecurity(args);
    const std::optional<int> slot = parseNumber(args.get("--slot"), 1, kSlotCount);
    if (!slot) {
        throw UsageError("--slot needs a station slot from 1 to " + std::to_string(kSlotCount));
    }
    const ListenSettings listen = listenSettings(args);
    // --listen implies watching, with or without --watch.
    const bool watch = args.find("--watch") != nullptr || !listen.sources.empty();
    if (!watch && args.find("--settle") != nullptr) {
        throw UsageError("--settle goes with --watch or --listen");
    }
    const WatchTiming timing = watchTiming(args);

    const ConfigValues values = loadConfiguration(configDir());
    const std::string& adifPath = values[slotKeyIndex(SlotRow::AdifPath, *slot)];
    const std::string& localDir = values[slotKeyIndex(SlotRow::LocalDir, *slot)];
    // These two have refusals of their own that name the missing key. The host and remote
    // directory are copied into the request below even when empty.
    if (adifPath.empty()) {
        return refuseMissing(output, SlotRow::AdifPath, *slot, kMissingAdifPath);
    }
    if (localDir.empty()) {
        return refuseMissing(output, SlotRow::LocalDir, *slot, kMissingLocalDir);
    }
    request.host = values[slotKeyIndex(SlotRow::Host, *slot)];
    request.remoteDir = values[slotKeyIndex(SlotRow::RemoteDir, *slot)];
    request.localDir = localDirPrefix(localDir);
    // A false return ends the run with no message from here; takeSecrets is given output for that.
    if (!takeSecrets(request, security, output)) {
        return kExitRefused;
    }
    if (!requiredFieldsFilled(
            request,
            isKeyLogin(request, security))) {  // refused before the conversion, not after it
        output.err << kUploadFieldsMissing << "\n";
        return kExitRefused;
    }

    // A watch takes over here with copies of all it needs, and its result is the exit code. The
    // steps below are a single pass: convert, split, write the published files, upload.
    if (watch) {
        StationPublishSettings settings;
        settings.adifPath = adifPath;
        // This is the directory as configured, whereas request.localDir holds what localDirPrefix
        // made of it.
        settings.localDir = localDir;
        settings.request = request;
        settings.security = security;
        settings.recordFile = configDir() / kStoredFilesFileName;
        return runPublishWatch(std::move(settings), timing, output, listen);
    }

    const LogCreationResult created = createLogFile(adifPath, terminalProgress());
    if (created.outcome != LogCreationResult::Outcome::Created) {
        output.err << created.message << "\n";
        return kExitRefused;
    }
    // std::endl flushes, so the name and message are out before the splitting starts; the same
    // goes for kSplitDone before the upload.
    output.out << created.logFileName << "\n" << created.message << std::endl;

    const SplitResult split =
        splitLogFile(created.logFileName, adifPath, localDir, terminalProgress());
    if (split.outcome != SplitResult::Outcome::Done) {
        output.err << kNoLogFile << "\n";
        return kExitRefused;
    }
    output.out << kSplitDone << std::endl;
    // The two paths are in different encodings: the directory comes from the configuration in the
    // local 8-bit one, the LOG file's name is UTF-8. Swapping the conversions would break names
    // with letters outside ASCII.
    writePublishedFiles(pathFromLocal8Bit(localDir), pathFromUtf8(created.logFileName));
    // The published files join the extra files only when the upload is limited to changes or
    // already has extra files; otherwise the list stays empty. They go after the names already
    // there.
    if (request.changedOnly || !request.extraFiles.empty()) {
        for (const std::string& name : publishedFileNames()) {
            request.extraFiles.push_back(name);
        }
    }

    return runTerminalUpload(request, security, output);
}
}  // namespace

// The option names here must match the strings that the functions above pass to args.find, as a
// name that differs is simply not found. An empty value name makes --watch a switch, and of these
// five only --slot is marked as required. withLoginOptions receives the list, and loginRequest and
// clientSecurity read the login's side of the arguments.
Command publishCommand() {
    return {
        .name = "publish",
        .options = withLoginOptions(
            {{"--slot", "N", true, "the station slot, 1 to 4"},
             {"--watch", "", false,
              "publishes again each time the ADIF file has changed and settled, until Ctrl-C "
              "(only what changed, each file swapped in whole)"},
             {"--listen", "SOURCE[,SOURCE...]", false,
              "like --watch, and records in the ADIF file the QSOs that loggers send over the "
              "network: wsjtx (WSJT-X, JTDX, JS8Call; 127.0.0.1:2237), adif (ADIF records; "
              "127.0.0.1:2333) or n1mm (N1MM Logger+; 127.0.0.1:12060), each optionally with "
              ":PORT or :ADDRESS:PORT (a multicast group address joins the group)"},
             {"--allow", "CIDR[,CIDR...]", false,
              "with --listen: also takes datagrams from these networks (192.168.1.0/24), not "
              "only from loopback"},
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
