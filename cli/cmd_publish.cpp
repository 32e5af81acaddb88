// tarnwick-cli publish: the whole road for one station slot of "Tarnwick.ini": LOG creation from
// the slot's ADIF file, splitting into the slot's local directory, upload of that directory to
// the slot's host and remote directory.

#include <filesystem>
#include <iostream>

#include "cli/command.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_upload.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"

namespace tarnwick::cli {
namespace {

// Names the section and key that slotKeyIndex finds for this row and slot, so the user knows which
// entry to fill in. Returning the exit code lets callers refuse in one statement.
int refuseMissing(SlotRow row, int slot, const char* what) {
    const ConfigKey& key = kConfigKeys[slotKeyIndex(row, slot)];
    std::cerr << "Stacja " << slot << " nie ma " << what << " w pliku " << kConfigFileName
              << " (sekcja \"" << key.section << "\", klucz " << key.key << ")\n";
    return kExitRefused;
}

// The local directory as a prefix of the TXT file names: the TXT files are split into it.
std::string withSeparator(std::string dir) {
    // back() needs a non-empty string, which runPublish ensures by refusing an empty directory
    // first. Without the separator, "out" would lead to names like "out0.TXT" instead of
    // "out/0.TXT".
    if (dir.back() != '/' &&
        dir.back() != static_cast<char>(std::filesystem::path::preferred_separator)) {
        dir += static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return dir;
}

// Each stage needs the files of the one before, so the first failure ends the run, and files
// already written stay.
int runPublish(const std::vector<std::string>& args) {
    UploadOptions options = readUploadOptions("publish", args, {"--slot"});
    if (options.exitCode) {
        return *options.exitCode;
    }
    const std::string slotText = options.get("--slot");
    // The length is tested first, so slotText[0] is read only when it exists and "12" is refused
    // rather than taken as slot 1.
    if (slotText.size() != 1 || slotText[0] < '1' || slotText[0] > '0' + kSlotCount) {
        return usageError("publish: --slot needs a station slot from 1 to 4");
    }
    const int slot = slotText[0] - '0';

    const ConfigValues values = loadConfiguration(configDir());
    const std::string& adifPath = values[slotKeyIndex(SlotRow::AdifPath, slot)];
    const std::string& localDir = values[slotKeyIndex(SlotRow::LocalDir, slot)];
    if (adifPath.empty()) {
        return refuseMissing(SlotRow::AdifPath, slot, "ścieżki pliku ADIF");
    }
    if (localDir.empty()) {
        return refuseMissing(SlotRow::LocalDir, slot, "katalogu lokalnego");
    }
    UploadRequest& request = options.request;
    request.host = values[slotKeyIndex(SlotRow::Host, slot)];
    request.remoteDir = values[slotKeyIndex(SlotRow::RemoteDir, slot)];
    request.localDir = withSeparator(localDir);
    // The password may be asked for at the terminal, so this comes after the checks for missing
    // entries: the user types nothing for a slot that cannot run.
    request.password = ftpPassword();
    if (!requiredFieldsFilled(request)) {  // refused before the conversion, not after it
        std::cerr << kUploadFieldsMissing << "\n";
        return kExitRefused;
    }

    const LogCreationResult created = createLogFile(adifPath, terminalProgress());
    if (created.outcome != LogCreationResult::Outcome::Created) {
        std::cerr << created.message << "\n";
        return kExitRefused;
    }
    // endl flushes, so the result is visible before the next long stage starts.
    std::cout << created.logFileName << "\n" << created.message << std::endl;

    // Splitting gets the directory as configured; only the upload request holds the form with the
    // trailing separator.
    const SplitResult split =
        splitLogFile(created.logFileName, adifPath, localDir, terminalProgress());
    if (split.outcome != SplitResult::Outcome::Done) {
        std::cerr << kNoLogFile << "\n";
        return kExitRefused;
    }
    std::cout << kSplitDone << std::endl;

    // The upload's result becomes the command's exit code.
    return runTerminalUpload(request);
}

const CommandRegistration registration{{
    "publish",
    "publish --slot N --user U [--mode TEXT] [--port N]",
    "Creates the LOG file from station slot N's ADIF file, splits it into the slot's local "
    "directory and uploads that to the slot's host and remote directory (Tarnwick.ini beside "
    "the program). The password comes from TARNWICK_FTP_PASSWORD or is asked for.",
    &runPublish,
}};

}  // namespace
}  // namespace tarnwick::cli
