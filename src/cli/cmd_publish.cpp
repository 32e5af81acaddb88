// tarnwick-cli publish: the whole road for one station slot of "Tarnwick.ini": LOG creation from
// the slot's ADIF file, splitting into the slot's local directory, upload of that directory to
// the slot's host and remote directory.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/messages.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_upload.h"
#include "cli/upload_options.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"

namespace tarnwick::cli {

namespace {

int refuseMissing(Output& output, SlotRow row, int slot, const char* what) {
    const ConfigKey& key = kConfigKeys[slotKeyIndex(row, slot)];
    output.err << kSlotLacks << slot << kSlotLacksWhat << what << kSlotLacksInFile
               << kConfigFileName << kSlotLacksSection << key.section << kSlotLacksKey << key.key
               << kSlotLacksEnd << "\n";
    return kExitRefused;
}

// The local directory as a prefix of the TXT file names: the TXT files are split into it.
std::string withSeparator(std::string dir) {
    if (dir.back() != '/' &&
        dir.back() != static_cast<char>(std::filesystem::path::preferred_separator)) {
        dir += static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return dir;
}

int runPublish(const Arguments& args, Output& output) {
    UploadRequest request = loginRequest(args);
    ClientSecurity security = clientSecurity(args);
    const std::optional<int> slot = parseNumber(args.get("--slot"), 1, kSlotCount);
    if (!slot) {
        throw UsageError("--slot needs a station slot from 1 to " + std::to_string(kSlotCount));
    }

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
    request.localDir = withSeparator(localDir);
    if (!takeSecrets(request, security, output)) {
        return kExitRefused;
    }
    if (!requiredFieldsFilled(
            request,
            isKeyLogin(request, security))) {  // refused before the conversion, not after it
        output.err << kUploadFieldsMissing << "\n";
        return kExitRefused;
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

    return runTerminalUpload(request, security, output);
}
}  // namespace

Command publishCommand() {
    return {
        .name = "publish",
        .options = withLoginOptions({{"--slot", "N", true, "the station slot, 1 to 4"}}),
        .summary =
            "Creates the LOG file from station slot N's ADIF file, splits it into the "
            "slot's local directory and uploads that to the slot's host and remote "
            "directory (as " +
            std::string(kConfigFileName) + " holds them). " + passwordSource() + " " +
            secureHostsText(),
        .run = &runPublish,
    };
}

}  // namespace tarnwick::cli
