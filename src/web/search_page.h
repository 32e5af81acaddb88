#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The search page, stored beside the TXT files that it searches.
inline constexpr const char* kSearchPageFileName = "szukaj.html";

// The page's HTML (UTF-8). A title, when given, heads the page and names it in the browser in
// place of the page's own default; it is put in as text, its markup characters escaped.
std::string searchPageHtml(const std::optional<std::string_view>& titleUtf8 = std::nullopt);

// `text` with & < > " ' written as character references, so that HTML shows it as it is.
std::string escapeHtml(std::string_view text);

// Writes the page with `titleUtf8` as `dir`/szukaj.html, replacing an earlier one so that a
// reader sees the old or the new page whole; returns its path. Throws std::runtime_error
// naming the file when it cannot be written.
std::filesystem::path writeSearchPage(const std::filesystem::path& dir,
                                      const std::optional<std::string_view>& titleUtf8);

}  // namespace tarnwick
