// tarnwick-cli config set: writes the given values of one station slot into "Tarnwick.ini",
// key by key as the server configuration window saves them; nothing else of the file changes.

#include <optional>
#include <string>

#include "cli/command.h"
#include "config/config_dir.h"
#include "config/configuration.h"

namespace tarnwick::cli {

namespace {

struct SetOption {
    std::string_view name;
    SlotRow row;
};

// In key order, so that a missing section is added in the file's order.
constexpr SetOption kSetOptions[] = {
    {"--host", SlotRow::Host},
    {"--remote-dir", SlotRow::RemoteDir},
    {"--local-dir", SlotRow::LocalDir},
    {"--adif", SlotRow::AdifPath},
};

int runConfigSet(const Arguments& args, Output&) {
    const std::optional<int> slot = parseNumber(args.get("--slot"), 1, kSlotCount);
    if (!slot) {
        throw UsageError("--slot needs a station slot from 1 to " + std::to_string(kSlotCount));
    }
    bool anyGiven = false;
    for (const SetOption& option : kSetOptions) {
        anyGiven = anyGiven || args.find(option.name) != nullptr;
    }
    if (!anyGiven) {
        throw UsageError("nothing to set: give --host, --remote-dir, --local-dir or --adif");
    }
    const std::filesystem::path dir = configDir();
    for (const SetOption& option : kSetOptions) {
        if (const std::string* value = args.find(option.name)) {
            saveConfigValue(dir, slotKeyIndex(option.row, *slot), *value);
        }
    }
    return kExitOk;
}

}  // namespace

Command configSetCommand() {
    return {
        .name = "config set",
        .options = {{"--slot", "N", true, "the station slot, 1 to 4"},
                    {"--host", "H", false, "the FTP server's name or address"},
                    {"--remote-dir", "D", false, "the log's directory on the server"},
                    {"--local-dir", "L", false, "the local directory of the TXT files"},
                    {"--adif", "P", false, "the path of the slot's ADIF file"}},
        .summary = std::string("Writes the given values of station slot N into ") +
                   kConfigFileName +
                   ", as the server configuration window saves them; "
                   "the other keys, comments and sections stay as they are.",
        .run = &runConfigSet,
    };
}

}  // namespace tarnwick::cli
