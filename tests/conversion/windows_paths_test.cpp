// How LOG creation and splitting name and find their files on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/file_io.h"
#include "conversion/log_creation.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "tests/support/current_dir.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::entryNamesIn;
using test::readBytes;
using test::writeBytes;

const std::string kExample = "<QSO_DATE:8>20091231 <BAND:3>20M <MODE:3>SSB <CALL:5>Q1ABC <EOR>\r\n";
const std::string kExampleLog = " 2009-12-31  20  SSB  .Q1ABC\r\n";

TEST(WindowsPaths, LogFileNameIsTheWholePathInCapitals) {
    const std::pair<std::string, std::string> cases[] = {
        {"c:\\logi\\sp9xyz.adi", "C:\\LOGI\\SP9XYZ.LOG"},
        {"C:\\Logi\\SP.ADIF", "C:\\LOGI\\SP.LOG"},
        {"C:\\a.adi\\sp.adi", "C:\\A.LOG"},
        {"C:\\Logi\\sp.txt", "C:\\LOGI\\SP.TXT.LOG"},
        {"\\\\serwer\\logi\\sp.adi", "\\\\SERWER\\LOGI\\SP.LOG"},
        {"logi\\sp.adi", "LOGI\\SP.LOG"},
    };
    for (const auto& [adif, log] : cases) {
        EXPECT_EQ(logFileNameFor(adif), log) << adif;
    }
}

// The ADIF file is found under the capitalised path; the LOG file is created under its
// capitalised name in the ADIF file's folder, whose name keeps the case it has on the disk.
TEST(WindowsPaths, AdifFoundUnderAnyCaseLogCreatedInCapitals) {
    test::TempDir dir;
    const fs::path folder = dir.path() / pathFromUtf8(
                                             "Logi \xC5\x81\xC3\xB3"
                                             "d\xC5\xBA");  // "Logi Łódź"
    fs::create_directory(folder);
    writeBytes(folder / "sp9xyz.adi", kExample);
    writeBytes(folder / "my.txt", kExample);

    const std::string typed = utf8FromPath(folder / "Sp9Xyz.Adi");
    const LogCreationResult result = createLogFile(typed, {});
    ASSERT_EQ(result.outcome, LogCreationResult::Outcome::Created);
    EXPECT_EQ(result.logFileName, toCapitals(utf8FromPath(folder / "SP9XYZ.LOG")));
    EXPECT_TRUE(result.logPathDerived);
    EXPECT_EQ(entryNamesIn(folder), (std::set<std::string>{"SP9XYZ.LOG", "my.txt", "sp9xyz.adi"}));
    EXPECT_EQ(readBytes(folder / "SP9XYZ.LOG"), kExampleLog);

    // A path without ".ADI": the LOG name is the whole path and ".LOG", and the LOG file name is
    // not taken.
    const LogCreationResult other = createLogFile(utf8FromPath(folder / "MY.TXT"), {});
    EXPECT_EQ(other.logFileName, toCapitals(utf8FromPath(folder / "MY.TXT.LOG")));
    EXPECT_FALSE(other.logPathDerived);
    EXPECT_EQ(readBytes(folder / "MY.TXT.LOG"), kExampleLog);

    // Not found: the message shows the path as typed.
    const std::string missing = utf8FromPath(folder / "sp1abc.adi");
    EXPECT_EQ(createLogFile(missing, {}).message, "Plik \"" + missing + "\" nie znaleziony!");
}

// A typed name without a folder, and the TXT files, resolve against the current directory.
TEST(WindowsPaths, RelativeNamesAndTxtFilesInTheCurrentDirectory) {
    test::TempDir dir;
    fs::create_directory(dir / "stacja");
    writeBytes(dir / "stacja" / "sp9xyz.adi", kExample);
    test::CurrentDir cwd(dir / "stacja");

    const LogCreationResult created = createLogFile("sp9xyz.adi", {});
    EXPECT_EQ(created.logFileName, "SP9XYZ.LOG");
    splitLogFile(created.logFileName, "sp9xyz.adi", fs::current_path(), {});
    EXPECT_EQ(entryNamesIn(dir / "stacja").size(), 2u + kInitials.size());
    EXPECT_EQ(readBytes(dir / "stacja" / "Q.TXT"), " 2009-12-31  20  SSB  Q1ABC");
    EXPECT_EQ(readBytes(dir / "stacja" / "A.TXT"), "");
}

}  // namespace
}  // namespace tarnwick
