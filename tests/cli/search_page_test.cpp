// `search-page`: the page written into a folder with its title and QSL address, escaped, and
// installed as it is; the index of prefixed calls made of the folder's TXT files beside it.

#include "web/search_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/cli/run_cli.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::runCli;

// The page as the source tree (and the install) holds it: its own title, "Log stacji".
std::string sourcePage() {
    return readBytes(TARNWICK_SEARCH_PAGE);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(SearchPage, WritesThePageWithItsTitleEscaped) {
    test::TempDir dir;
    const std::string page = (dir / "szukaj.html").string();
    test::writeBytes(page, "an earlier page, longer than nothing");

    const test::ProcessResult plain = runCli({"search-page", dir.path().string()});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, page + "\n");
    EXPECT_EQ(readBytes(page), sourcePage());
    // Replaced, nothing left beside it but the index of prefixed calls (empty: no TXT files).
    EXPECT_EQ(test::entryNamesIn(dir.path()),
              (std::set<std::string>{"prefiksy.txt", "szukaj.html"}));
    EXPECT_EQ(readBytes((dir / "prefiksy.txt").string()), "");

    // Markup in the title is text; a title in Windows-1250 bytes becomes UTF-8.
    const std::string title = "SP9XYZ <script>alert('x')</script> & \"Łódź\"";
    const test::ProcessResult titled =
        runCli({"search-page", "--title", title, dir.path().string()});
    EXPECT_EQ(titled.exitCode, 0) << titled.err;
    const std::string html = readBytes(page);
    const std::string escaped =
        "SP9XYZ &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Łódź&quot;";
    EXPECT_EQ(count(html, "<title>" + escaped + "</title>"), 1u);
    EXPECT_EQ(count(html, "<h1 id=\"title\">" + escaped + "</h1>"), 1u);
    EXPECT_EQ(count(html, "alert('x')"), 0u);
    EXPECT_EQ(count(html, "Log stacji"), count(sourcePage(), "Log stacji") - 2);

    ASSERT_EQ(runCli({"search-page", "--title=\xA3\xF3\x64\x9F", dir.path().string()}).exitCode, 0);
    EXPECT_EQ(count(readBytes(page), "<title>Łódź</title>"), 1u);
}

// The QSL address goes into the page as text; only mailto: and https: addresses are taken.
// The call that titles a station's page made without a title: from the FTP login, else from the
// server's name.
TEST(SearchPage, StationCallFromLoginOrHost) {
    const struct {
        const char* user;
        const char* host;
        const char* call;
    } cases[] = {
        {"sp9xyz", "127.0.0.1", "SP9XYZ"},
        {"9a1aa", "", "9A1AA"},
        {"w1aw", "", "W1AW"},
        {"ham", "ftp.sp9xyz.pl", "SP9XYZ"},
        {"u123456", "ftpes://sp9xyz.pl:2121", "SP9XYZ"},
        {"sp9xyz@sp9xyz.pl", "", "SP9XYZ"},
        {"admin", "ftp.home.pl", ""},
        {"user1", "192.168.1.10", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stationCall(c.user, c.host), c.call) << c.user << " " << c.host;
    }
    EXPECT_EQ(stationSearchPage("sp9xyz", "").titleUtf8, "Log stacji SP9XYZ");
    EXPECT_FALSE(stationSearchPage("ham", "127.0.0.1").titleUtf8);
}

TEST(SearchPage, QslAddress) {
    test::TempDir dir;
    const std::string page = (dir / "szukaj.html").string();
    const std::string address = "mailto:sp9xyz@example.com?subject=QSL%20{CALL}&body=\"{DATE}\"";
    const test::ProcessResult r = runCli({"search-page", "--qsl", address, dir.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(readBytes(page),
                    "<meta name=\"qsl\" content=\"mailto:sp9xyz@example.com?subject=QSL%20{CALL}"
                    "&amp;body=&quot;{DATE}&quot;\">"),
              1u);
    EXPECT_EQ(
        runCli({"search-page", "--qsl", "HTTPS://qsl.example.com/?c={CALL}", dir.path().string()})
            .exitCode,
        0);
    EXPECT_EQ(count(readBytes(page), "content=\"HTTPS://qsl.example.com/?c={CALL}\""), 1u);

    for (const std::string refused :
         {"javascript:alert(1)", "http://qsl.example.com/", "data:text/html,x", "ftp://example.com",
          "qsl.example.com", "https://example.com/a b", "mailto:a@example.com\n", ""}) {
        test::TempDir empty;
        const test::ProcessResult no =
            runCli({"search-page", "--qsl", refused, empty.path().string()});
        EXPECT_EQ(no.exitCode, 2) << refused;
        EXPECT_EQ(no.err.rfind("tarnwick-cli: search-page: --qsl needs a mailto: or https: "
                               "address, without blanks\n",
                               0),
                  0u)
            << no.err;
        EXPECT_TRUE(test::entryNamesIn(empty.path()).empty()) << refused;
    }
}

// A TXT line: the date, band and mode parts, two blanks and the call sign.
std::string txtLine(const std::string& call) {
    return " 2024-03-12  80  SSB  " + call + "\r\n";
}

// Every QSO whose base call (the longest part between "/") begins with another character than
// the call, from the 36 TXT files in their order; the files are only read.
TEST(SearchPage, IndexOfPrefixedCalls) {
    test::TempDir dir;
    const std::string polish = "9A/SP9\xA3\xD3\x44";  // 9A/SP9ŁÓD in Windows-1250
    test::writeBytes(dir / "O.TXT", txtLine("OZ/DD5PX") + txtLine("OZ1ABC") + txtLine("OZ/O1A"));
    test::writeBytes(dir / "H.TXT", txtLine("HB0/DF2ET/P") + txtLine("HB9/HB9ABC/P"));
    test::writeBytes(dir / "D.TXT", txtLine("DL/DD5PX") + txtLine("DD5PX/P") + txtLine("DD5PX"));
    test::writeBytes(dir / "K.TXT", txtLine("K1A/K1B") + txtLine("K/VP2MXX/QRP"));
    test::writeBytes(dir / "9.TXT", txtLine(polish));
    test::writeBytes(dir / "A.TXT", txtLine("A/BB/CC") + "short line\r\n" + txtLine("A1/B2/C3"));
    // A last line without a line break, a line ending in LF alone.
    test::writeBytes(dir / "Z.TXT",
                     " 2024-03-12  20  CW   ZL/G4ABC\n 2024-03-13  20  CW   ZS/G4ABD");
    test::writeBytes(dir / "prefiksy.txt", "an earlier index");
    const std::string dFile = readBytes((dir / "D.TXT").string());

    const test::ProcessResult r = runCli({"search-page", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readBytes((dir / "prefiksy.txt").string()),
              txtLine(polish) + txtLine("A/BB/CC") + txtLine("HB0/DF2ET/P") +
                  txtLine("K/VP2MXX/QRP") + txtLine("OZ/DD5PX") +
                  " 2024-03-12  20  CW   ZL/G4ABC\r\n 2024-03-13  20  CW   ZS/G4ABD\r\n");
    EXPECT_EQ(readBytes((dir / "D.TXT").string()), dFile);
}

TEST(SearchPage, FolderThatCannotTakeThePage) {
    test::TempDir dir;
    const std::string missing = (dir / "missing").string();
    const test::ProcessResult r = runCli({"search-page", missing});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Unable to write to " +
                         (std::filesystem::path(missing) / "szukaj.html").string() + "\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace tarnwick
