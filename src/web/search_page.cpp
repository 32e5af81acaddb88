#include "web/search_page.h"

#include <cstddef>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/file_io.h"

namespace tarnwick {

// szukaj.html, embedded by the build (cmake/embed_file.cmake).
extern const unsigned char kSearchPageBytes[];
extern const std::size_t kSearchPageBytesSize;

namespace {

// Replaces the text between the first `open` and the `close` after it.
void replaceBetween(std::string& html, std::string_view open, std::string_view close,
                    const std::string& text) {
    const std::size_t start = html.find(open);
    const std::size_t end = start == std::string::npos ? start : html.find(close, start);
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

std::string searchPageHtml(const std::optional<std::string_view>& titleUtf8) {
    std::string html(reinterpret_cast<const char*>(kSearchPageBytes), kSearchPageBytesSize);
    if (titleUtf8) {
        const std::string title = escapeHtml(*titleUtf8);
        replaceBetween(html, "<title>", "</title>", title);
        replaceBetween(html, "<h1 id=\"title\">", "</h1>", title);
    }
    return html;
}

std::filesystem::path writeSearchPage(const std::filesystem::path& dir,
                                      const std::optional<std::string_view>& titleUtf8) {
    const std::filesystem::path path = dir / kSearchPageFileName;
    if (!replaceFileContents(path, searchPageHtml(titleUtf8))) {
        throw std::runtime_error("Unable to write to " + utf8FromPath(path));
    }
    return path;
}

}  // namespace tarnwick
