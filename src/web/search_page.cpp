#include "web/search_page.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "conversion/log_formats.h"

namespace tarnwick {

// szukaj.html, embedded by the build (cmake/embed_file.cmake).
extern const unsigned char kSearchPageBytes[];
extern const std::size_t kSearchPageBytesSize;

namespace {

// Replaces the text between the first `open` and the `close` after it.
void replaceBetween(std::string& html, std::string_view open, std::string_view close,
                    const std::string& text) {
    const std::size_t start = html.find(open);
    const std::size_t end =
        start == std::string::npos ? start : html.find(close, start + open.size());
    if (end == std::string::npos) {
        throw std::logic_error("the search page has no " + std::string(open));
    }
    html.replace(start + open.size(), end - start - open.size(), text);
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool isAllowedQslTemplate(std::string_view address) {
    const auto beginsWith = [address](std::string_view scheme) {
        return address.size() >= scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), address.begin(), [](char capital, char c) {
                   return toCapitals({&c, 1})[0] == capital;
               });
    };
    const bool controlOrBlank = std::any_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
    });
    return (beginsWith("MAILTO:") || beginsWith("HTTPS:")) && !controlOrBlank;
}

std::string searchPageHtml(const SearchPageSettings& settings) {
    std::string html(reinterpret_cast<const char*>(kSearchPageBytes), kSearchPageBytesSize);
    if (settings.titleUtf8) {
        const std::string title = escapeHtml(*settings.titleUtf8);
        replaceBetween(html, "<title>", "</title>", title);
        replaceBetween(html, "<h1 id=\"title\">", "</h1>", title);
    }
    if (settings.qslTemplate) {
        if (!isAllowedQslTemplate(*settings.qslTemplate)) {
            throw std::invalid_argument("a QSL address must begin with mailto: or https:");
        }
        replaceBetween(html, "<meta name=\"qsl\" content=\"", "\"",
                       escapeHtml(*settings.qslTemplate));
    }
    return html;
}

std::filesystem::path writeSearchPage(const std::filesystem::path& dir,
                                      const SearchPageSettings& settings) {
    const std::filesystem::path path = dir / kSearchPageFileName;
    if (!replaceFileContents(path, searchPageHtml(settings))) {
        throw std::runtime_error("Unable to write to " + utf8FromPath(path));
    }
    return path;
}

}  // namespace tarnwick
