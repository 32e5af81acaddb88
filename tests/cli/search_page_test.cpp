// `search-page`: the page written into a folder with its title, escaped, and installed as it is.

#include <gtest/gtest.h>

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
    EXPECT_EQ(test::entryNamesIn(dir.path()).size(), 1u);  // replaced, nothing left beside it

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
