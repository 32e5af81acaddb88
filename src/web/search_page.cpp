/*
 * Makes the search page from HTML embedded in the program, putting the station's settings between
 * fixed pieces of its markup, and writes it beside the TXT files. searchPageHtml checks and
 * escapes the settings and replaceBetween puts them in; writeSearchPage stores the result. A
 * station without a title of its own gets one from stationSearchPage, which looks for a call sign
 * in the login and then in the host.
 */
#include "web/search_page.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "conversion/log_formats.h"
#include "web/messages.h"

namespace tarnwick {

// szukaj.html, embedded by the build (cmake/embed_file.cmake).
extern const unsigned char kSearchPageBytes[];
// The array is declared without a length, so sizeof cannot tell it here and the length comes as a
// constant of its own.
extern const std::size_t kSearchPageBytesSize;

namespace {

// Replaces the text between the first `open` and the `close` after it.
void replaceBetween(std::string& html, std::string_view open, std::string_view close,
                    const std::string& text) {
    // A missing `open` passes its npos on to `end`, so one test covers both markers. The search
    // for `close` starts behind `open`, which matters for the QSL address: its `open` itself
    // contains the quote that serves as `close`.
    const std::size_t start = html.find(open);
    const std::size_t end =
        start == std::string::npos ? start : html.find(close, start + open.size());
    if (end == std::string::npos) {
        throw std::logic_error("the search page has no " + std::string(open));
    }
    html.replace(start + open.size(), end - start - open.size(), text);
}

// Whether `part` (in capitals) reads as a call sign: one to three letters or digits, a digit,
// up to three letters or digits, a letter.
bool readsAsCall(std::string_view part) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The longest form is 3 + 1 + 3 + 1 = 8 characters. The last one is tested only for not being
    // a digit, so the caller must pass nothing but capitals and digits.
    if (part.size() < 3 || part.size() > 8 || isDigit(part.back())) {
        return false;
    }
    // The digit that ends the prefix: one of the second to fourth characters, with at most three
    // characters between it and the last.
    for (std::size_t digit = 1; digit <= 3 && digit + 1 < part.size(); ++digit) {
        // For SP9XYZ the digit is at 2 and 6 - 2 - 2 = 2 characters lie between it and the last.
        // The loop's digit + 1 < size keeps this unsigned subtraction from wrapping.
        if (isDigit(part[digit]) && part.size() - digit - 2 <= 3) {
            return true;
        }
    }
    return false;
}

// The first part of `text` between characters other than letters and digits that reads as a
// call sign, in capitals; "" when none does.
std::string callIn(std::string_view text) {
    const std::string capitals = toCapitals(text);
    const auto isLetterOrDigit = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    std::size_t start = 0;
    while (start < capitals.size()) {
        std::size_t end = start;
        while (end < capitals.size() && isLetterOrDigit(capitals[end])) {
            ++end;
        }
        // A view into `capitals`, hence the copy on return. Two separators in a row give an empty
        // part, which readsAsCall refuses by its length.
        const std::string_view part = std::string_view(capitals).substr(start, end - start);
        if (readsAsCall(part)) {
            return std::string(part);
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string stationCall(std::string_view user, std::string_view host) {
    std::string call = callIn(user);
    return call.empty() ? callIn(host) : call;
}

SearchPageSettings stationSearchPage(std::string_view user, std::string_view host) {
    SearchPageSettings page;
    // Without a call the title stays unset, not empty, so searchPageHtml leaves the page's own
    // title in place.
    if (const std::string call = stationCall(user, host); !call.empty()) {
        page.titleUtf8 = kStationPageTitle + call;
    }
    return page;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Going through the source text once keeps the "&" of a reference just written from being
    // escaped again.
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
    // `scheme` must be given in capitals, as only the address's characters are converted. The size
    // test comes first so that std::equal does not read past a short address.
    const auto beginsWith = [address](std::string_view scheme) {
        return address.size() >= scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), address.begin(), [](char capital, char c) {
                   return toCapitals({&c, 1})[0] == capital;
               });
    };
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed and count as
    // control characters.
    const bool controlOrBlank = std::any_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
    });
    return (beginsWith("MAILTO:") || beginsWith("HTTPS:")) && !controlOrBlank;
}

std::string searchPageHtml(const SearchPageSettings& settings) {
    std::string html(reinterpret_cast<const char*>(kSearchPageBytes), kSearchPageBytesSize);
    if (settings.titleUtf8) {
        // The title goes into two places. Their markers must match the embedded page exactly, else
        // replaceBetween throws std::logic_error.
        const std::string title = escapeHtml(*settings.titleUtf8);
        replaceBetween(html, "<title>", "</title>", title);
        replaceBetween(html, "<h1 id=\"title\">", "</h1>", title);
    }
    if (settings.qslTemplate) {
        if (!isAllowedQslTemplate(*settings.qslTemplate)) {
            throw std::invalid_argument("a QSL address must begin with mailto: or https:");
        }
        // Escaping turns a quote in the address into &quot;, so the address cannot end the content
        // attribute early.
        replaceBetween(html, "<meta name=\"qsl\" content=\"", "\"",
                       escapeHtml(*settings.qslTemplate));
    }
    return html;
}

std::filesystem::path writeSearchPage(const std::filesystem::path& dir,
                                      const SearchPageSettings& settings) {
    const std::filesystem::path path = dir / kSearchPageFileName;
    // The HTML is made before replaceFileContents is called, so a refused QSL address leaves an
    // earlier page untouched.
    if (!replaceFileContents(path, searchPageHtml(settings))) {
        throw std::runtime_error("Unable to write to " + utf8FromPath(path));
    }
    return path;
}

}  // namespace tarnwick
