// tarnwick-cli search-page [--title TEXT] DIR: writes the search page szukaj.html into DIR, to be
// uploaded beside the TXT files (upload --search-page).

#include <optional>
#include <string>

#include "base/cp1250.h"
#include "base/file_io.h"
#include "cli/command.h"
#include "web/search_page.h"

namespace tarnwick::cli {

namespace {
int runSearchPage(const Arguments& args, Output& output) {
    // A title from a terminal that is not UTF-8 is taken as Windows-1250, as settings are; an
    // empty one leaves the page's own.
    std::optional<std::string> title;
    if (const std::string* given = args.find("--title"); given != nullptr && !given->empty()) {
        title = settingShown(*given);
    }
    const std::filesystem::path page = writeSearchPage(pathFromLocal8Bit(args.operands[0]), title);
    output.out << utf8FromPath(page) << "\n";
    return kExitOk;
}
}  // namespace

Command searchPageCommand() {
    return {
        .name = "search-page",
        .operand = "DIR",
        .options = {{"--title", "TEXT", false, "the title that heads the page"}},
        .summary = std::string("Writes the search page DIR/") + kSearchPageFileName +
                   ", which finds a call sign's QSOs in the TXT files beside it on a web server, "
                   "replacing an earlier one, and prints its path.",
        .run = &runSearchPage,
    };
}

}  // namespace tarnwick::cli
