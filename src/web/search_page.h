#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The search page, stored beside the TXT files that it searches.
inline constexpr const char* kSearchPageFileName = "szukaj.html";

// What the station puts into its page. A title, when given, heads the page and names it in the
// browser in place of the page's own default. A QSL address, when given, is the template of the
// "QSL" link of each QSO found and of the message offered when a call is not in the log: a
// mailto: or https: address in which {CALL}, {DATE}, {BAND} and {MODE} stand for the QSO's
// values (put in URL-encoded by the page).
struct SearchPageSettings {
    std::optional<std::string> titleUtf8;
    std::optional<std::string> qslTemplate;
};

// True for a QSL address that the page may link to: one that begins with "mailto:" or "https:"
// (in any case) and holds no blank or control character.
bool isAllowedQslTemplate(std::string_view address);

// The page's HTML (UTF-8), with the settings put in as text, their markup characters escaped.
// Throws std::invalid_argument for a QSL address that is not allowed.
std::string searchPageHtml(const SearchPageSettings& settings = {});

// `text` with & < > " ' written as character references, so that HTML shows it as it is.
std::string escapeHtml(std::string_view text);

// The station's call sign as its FTP login or server name tells it: the first part of `user`,
// else of `host`, between characters other than ASCII letters and digits ("sp9xyz",
// "sp9xyz.pl", "ftpes://ftp.sp9xyz.pl:21"), that reads as a call sign (up to three letters or
// digits, a digit, up to three more, a letter last: SP9XYZ, 9A1AA, W1AW), in capitals; "" when
// no part does ("ham", "127.0.0.1").
std::string stationCall(std::string_view user, std::string_view host);

// The page of a station that chose no title: "Log stacji SP9XYZ" with the call that stationCall
// finds, the page's own title when it finds none.
SearchPageSettings stationSearchPage(std::string_view user, std::string_view host);

// Writes the page as `dir`/szukaj.html, replacing an earlier one so that a reader sees the old
// or the new page whole; returns its path. Throws std::runtime_error naming the file when it
// cannot be written.
std::filesystem::path writeSearchPage(const std::filesystem::path& dir,
                                      const SearchPageSettings& settings);

}  // namespace tarnwick
