// tarnwick-cli search-page [--title TEXT] [--qsl URL] DIR: writes the search page szukaj.html
// into DIR, to be uploaded beside the TXT files (upload --search-page), and the index of
// prefixed calls prefiksy.txt made of DIR's TXT files.

#include <optional>
#include <string>

#include "base/cp1250.h"
#include "base/file_io.h"
#include "cli/command.h"
#include "web/prefix_index.h"
#include "web/search_page.h"

namespace tarnwick::cli {

namespace {
int runSearchPage(const Arguments& args, Output& output) {
    // A title from a terminal that is not UTF-8 is taken as Windows-1250, as settings are; an
    // empty one leaves the page's own.
    SearchPageSettings settings;
    if (const std::string* given = args.find("--title"); given != nullptr && !given->empty()) {
        settings.titleUtf8 = settingShown(*given);
    }
    if (const std::string* qsl = args.find("--qsl")) {
        if (!isAllowedQslTemplate(*qsl)) {
            throw UsageError("--qsl needs a mailto: or https: address, without blanks");
        }
        settings.qslTemplate = *qsl;
    }
    const std::filesystem::path dir = pathFromLocal8Bit(args.operands[0]);
    const std::filesystem::path page = writeSearchPage(dir, settings);
    writePrefixIndex(dir);
    output.out << utf8FromPath(page) << "\n";
    return kExitOk;
}
}  // namespace

Command searchPageCommand() {
    return {
        .name = "search-page",
        .operand = "DIR",
        .options = {{"--title", "TEXT", false, "the title that heads the page"},
                    {"--qsl", "URL", false,
                     "a mailto: or https: address for a QSL request from each QSO found, "
                     "{CALL}, {DATE}, {BAND} and {MODE} standing for its values"}},
        .summary = std::string("Writes the search page DIR/") + kSearchPageFileName +
                   ", which finds a call sign's QSOs in the TXT files beside it on a web server, "
                   "and the index of prefixed calls DIR/" +
                   kPrefixIndexFileName +
                   " made of DIR's TXT files, replacing earlier ones, and prints the page's path.",
        .run = &runSearchPage,
    };
}

}  // namespace tarnwick::cli
