/*
 * Checks IniFile one key at a time: what a write does to the bytes of the file, and what a read
 * makes of them. Most cases come from two tables, one giving the file before and after a write,
 * the other a single line and the value read from it. The separate tests cover missing keys, long
 * values, and writes that must fail and leave the file as it was. Reads fall back to the caller's
 * default, whereas a failed write throws an error with the full path.
 */
#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/thrown.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// One write and the whole file expected after it, so a change to any other byte fails the row.
struct WriteCase {
    const char* name;
    // nullptr and "" are different cases: the first leaves the path without a file, the second
    // puts an empty file there.
    const char* before;  // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyWhatItNames) {
    const WriteCase& c = GetParam();
    TempDir dir;
    const fs::path path = dir.path() / "Tarnwick.ini";
    if (c.before != nullptr) {
        writeBytes(path, c.before);
    }
    IniFile ini(path);
    ini.writeString(c.section, c.key, c.value);
    EXPECT_EQ(readBytes(path), c.after);
    // The default differs from every value in the table, so a key written with an empty value is
    // told apart from a key that was not found.
    EXPECT_EQ(ini.readString(c.section, c.key, "default"), c.value);
}

// A replaced line keeps its own line end and the text up to "=", so "Adres1 \t=  old \t" becomes
// "Adres1 \t=new". Added lines end in CRLF even in a file that uses LF, and an unended last line
// is ended first. Writing the value a key already has leaves the line alone, blanks included.
INSTANTIATE_TEST_SUITE_P(
    Table, IniWrite,
    testing::Values(
        WriteCase{"MissingFile", nullptr, "Host", "Adres1", "", "[Host]\r\nAdres1=\r\n"},
        WriteCase{"EmptyFile", "", "Host", "Adres1", "a", "[Host]\r\nAdres1=a\r\n"},
        WriteCase{"ReplacedWhereItStands",
                  "; comment\n[Host]\nAdres1=old\nOther = 1\n\n[X]\nAdres1=x\n", "Host", "Adres1",
                  "new", "; comment\n[Host]\nAdres1=new\nOther = 1\n\n[X]\nAdres1=x\n"},
        WriteCase{"NamesMatchInAnyCase", "[HOST]\r\n  adres1 = old\r\n", "Host", "Adres1", "new",
                  "[HOST]\r\n  adres1 =new\r\n"},
        WriteCase{"KeyAddedAtEndOfItsSection",
                  "[Host]\r\nAdres1=a\r\n\r\n[Katalog FTP]\r\nKatalog1=/k\r\n", "Host", "Adres2",
                  "b", "[Host]\r\nAdres1=a\r\nAdres2=b\r\n\r\n[Katalog FTP]\r\nKatalog1=/k\r\n"},
        WriteCase{"KeyAddedToEmptySection", "[Host]\r\n[B]\r\n", "Host", "Adres1", "a",
                  "[Host]\r\nAdres1=a\r\n[B]\r\n"},
        WriteCase{"KeyAddedAfterUnendedLine", "[Host]\nAdres1=a", "Host", "Adres2", "b",
                  "[Host]\nAdres1=a\r\nAdres2=b\r\n"},
        // The CR of an unended last line is not part of its value: it stays so.
        WriteCase{"KeyAddedAfterUnendedLineWithCr", "[Host]\r\nAdres1=a\r", "Host", "Adres2", "b",
                  "[Host]\r\nAdres1=a\r\nAdres2=b\r\n"},
        WriteCase{"SectionAddedAfterTheOthers", "[A]\r\nk=v\r\n\r\n; end\r\n", "Sciezka ADIF",
                  "ADIF1", "/x.adi",
                  "[A]\r\nk=v\r\n\r\n; end\r\n[Sciezka ADIF]\r\nADIF1=/x.adi\r\n"},
        WriteCase{"SectionAddedAfterUnendedFile", "[A]\r\nk=v", "Host", "Adres1", "",
                  "[A]\r\nk=v\r\n[Host]\r\nAdres1=\r\n"},
        WriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[Host]\r\nAdres1=a\r\n", "Host", "Adres1", "b",
                  "\xEF\xBB\xBF[Host]\r\nAdres1=b\r\n"},
        WriteCase{"FirstOfTwoEqualKeysReplaced", "[Host]\r\nAdres1=1\r\nAdres1=2\r\n", "Host",
                  "Adres1", "x", "[Host]\r\nAdres1=x\r\nAdres1=2\r\n"},
        WriteCase{"ValueBytesVerbatim", "[Host]\r\nAdres1=a\r\n", "Host", "Adres1",
                  "\"q\" =; \xB9\xEA\xC5\x82", "[Host]\r\nAdres1=\"q\" =; \xB9\xEA\xC5\x82\r\n"},
        WriteCase{"BlanksAroundTheValueGo", "[Host]\r\nAdres1 \t=  old \t\r\n", "Host", "Adres1",
                  "new", "[Host]\r\nAdres1 \t=new\r\n"},
        WriteCase{"SameValueKeepsItsLine", "[Host]\r\nAdres1 = a b \t\r\n", "Host", "Adres1", "a b",
                  "[Host]\r\nAdres1 = a b \t\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The default is given at each level where the search can fail: no file, no such key in the
// section, no such section, and a path that is a directory. Adres1 under [Other] must not answer
// for [Host].
TEST(IniRead, MissingKeyGivesTheDefault) {
    TempDir dir;
    const fs::path path = dir.path() / "Tarnwick.ini";
    EXPECT_EQ(IniFile(path).readString("Host", "Adres1", "d"), "d");
    writeBytes(path, "[Host]\nAdres2=x\n[Other]\nAdres1=y\n");
    EXPECT_EQ(IniFile(path).readString("Host", "Adres1", ""), "");
    EXPECT_EQ(IniFile(path).readString("Katalog FTP", "Katalog1", "d"), "d");
    EXPECT_EQ(IniFile(dir.path()).readString("Host", "Adres1", "d"), "d");  // a directory
}

// Blanks inside the brackets of a section header are ignored as well: "[ host ]" is found as
// "Host".
TEST(IniRead, BothLineEndsAndCaseOfNames) {
    TempDir dir;
    const fs::path path = dir.path() / "Tarnwick.ini";
    writeBytes(path, "[ host ]\r\nADRES1=crlf\r\n[Katalog FTP]\nkatalog1=lf\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("Host", "Adres1", ""), "crlf");
    EXPECT_EQ(ini.readString("KATALOG ftp", "Katalog1", ""), "lf");
}

struct ReadCase {
    const char* name;
    std::string line;  // in section [Host]
    std::string value;
};

// Blanks and tabs around the key's name and at both ends of its value are not part of them.
class IniReadLine : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadLine, GivesTheValue) {
    TempDir dir;
    const fs::path path = dir.path() / "Tarnwick.ini";
    writeBytes(path, "[Host]\r\n" + GetParam().line + "\r\n");
    // With "d" as the default, the row OnlyBlanks shows that a key with nothing but blanks is
    // present and empty, not missing.
    EXPECT_EQ(IniFile(path).readString("Host", "Adres1", "d"), GetParam().value);
}

// Utf8CutBeforeCharacter and Windows1250Cut share their first 2048 bytes and differ only by a
// final A3. That stray byte makes the second value invalid UTF-8, so it is cut at 2047 and keeps a
// lone C5, while the first gives up the split letter and reads as 2046 bytes. Bytes beyond the cut
// therefore help decide which rule applies.
INSTANTIATE_TEST_SUITE_P(
    Table, IniReadLine,
    testing::Values(
        ReadCase{"BlanksAroundEquals", "Adres1 = ftp.example.pl", "ftp.example.pl"},
        ReadCase{"TabsAndSpacesEverywhere", " \t Adres1\t=\t ftp.example.pl \t", "ftp.example.pl"},
        ReadCase{"BlanksInsideKept", "Adres1= a  b ", "a  b"},
        ReadCase{"OnlyBlanks", "Adres1=  \t ", ""},
        ReadCase{"Windows1250", "Adres1=\xA3\xF3\x64\x9F", "\xA3\xF3\x64\x9F"},
        // 2047 bytes: 2045 of "x", then a 2-byte letter would end at byte 2047: it is whole.
        ReadCase{"Utf8CutWhole", "Adres1=" + std::string(2045, 'x') + "\xC5\x81" + "tail",
                 std::string(2045, 'x') + "\xC5\x81"},
        // 2046 bytes of "x", then "Ł" would straddle the cut: it goes whole.
        ReadCase{"Utf8CutBeforeCharacter", "Adres1=" + std::string(2046, 'x') + "\xC5\x81",
                 std::string(2046, 'x')},
        // 3000 bytes of 3-byte characters: 682 of them fit (2046 bytes).
        ReadCase{"Utf8ThreeByteCharacters",
                 "Adres1=" +
                     [] {
                         std::string v;
                         for (int i = 0; i < 1000; ++i) v += "\xE2\x82\xAC";
                         return v;
                     }(),
                 [] {
                     std::string v;
                     // 682 characters of 3 bytes make 2046 bytes; one more would end at 2049, past
                     // the limit of 2047.
                     for (int i = 0; i < 682; ++i) v += "\xE2\x82\xAC";
                     return v;
                 }()},
        // Not UTF-8: cut at 2047 bytes whatever they are.
        ReadCase{"Windows1250Cut", "Adres1=" + std::string(2046, 'x') + "\xC5\x81\xA3",
                 std::string(2046, 'x') + "\xC5"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(IniFile, LongValueReadsBackAs2047Bytes) {
    TempDir dir;
    const fs::path path = dir.path() / "Tarnwick.ini";
    std::string value(3000, 'x');
    // Index 2046 is the last byte a read may return, so a cut one byte too early would lose the
    // "y".
    value[2046] = 'y';
    IniFile ini(path);
    ini.writeString("Host", "Adres1", value);
    // The limit applies to reading only: the file holds all 3000 bytes.
    EXPECT_EQ(readBytes(path), "[Host]\r\nAdres1=" + value + "\r\n");
    EXPECT_EQ(ini.readString("Host", "Adres1", ""), value.substr(0, 2047));
    // The value written now equals what a read already gave, though the stored line is longer.
    // Reading it back must give the same 2047 bytes.
    ini.writeString("Host", "Adres1", value.substr(0, 2047));
    EXPECT_EQ(ini.readString("Host", "Adres1", ""), value.substr(0, 2047));
}

// The text of the error a write throws.
std::string writeError(IniFile& ini, const std::string& value) {
    // Section and key are fixed, so a caller varies only the file and the value.
    return test::thrownMessage([&] { ini.writeString("Host", "Adres1", value); });
}

TEST(IniFile, FailedWriteNamesTheFullPath) {
    TempDir dir;
    writeBytes(dir.path() / "plain", "x");
    // A folder that is a regular file cannot take the INI file, even for root.
    IniFile absolute(dir.path() / "plain" / "Tarnwick.ini");
    EXPECT_EQ(writeError(absolute, "a"), "Unable to write to " + absolute.path().string());

    // The current folder belongs to the whole process, so it is put back for the tests that run
    // later.
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    IniFile relative("plain/Tarnwick.ini");
    // The path was given relative, but the message has to name the file from the current folder
    // down.
    EXPECT_EQ(writeError(relative, "a"),
              "Unable to write to " + (dir.path() / "plain" / "Tarnwick.ini").string());
    fs::current_path(saved);
}

// One rule for every user, root included: a file without write permission bits is not written.
TEST(IniFile, ReadOnlyFileIsRefused) {
    TempDir dir;
    const fs::path path = dir.path() / "Tarnwick.ini";
    writeBytes(path, "[Host]\r\nAdres1=a\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    IniFile ini(path);
    EXPECT_EQ(writeError(ini, "b"), "Unable to write to " + path.string());
    // Writing "a" over "a" would change nothing, yet it is refused too: the permission check may
    // not be skipped for an unchanged value.
    EXPECT_EQ(writeError(ini, "a"), "Unable to write to " + path.string());  // the same value
    EXPECT_EQ(readBytes(path), "[Host]\r\nAdres1=a\r\n");
}

TEST(IniFile, LineBreakInValueIsRefused) {
    TempDir dir;
    const fs::path path = dir.path() / "Tarnwick.ini";
    writeBytes(path, "[Host]\r\nAdres1=a\r\n");
    IniFile ini(path);
    // Written as it is, this value would end the Adres1 line early and add a second [Host] header
    // and an Adres2 key. It is refused with the same message as a file that cannot be written.
    EXPECT_EQ(writeError(ini, "b\r\n[Host]\r\nAdres2=c"), "Unable to write to " + path.string());
    EXPECT_EQ(writeError(ini, "b\nc"), "Unable to write to " + path.string());
    EXPECT_EQ(readBytes(path), "[Host]\r\nAdres1=a\r\n");
}

#ifndef _WIN32  // modes and symbolic links
TEST(IniFile, ReplaceKeepsModeLinkNoTempFile) {
    TempDir dir;
    const fs::path real = dir.path() / "real.ini";
    const fs::path link = dir.path() / "Tarnwick.ini";
    writeBytes(real, "[Host]\r\n");
    // The group may read and others may not, which differs from the common default of 0644, so a
    // replacement file created without copying the mode would be noticed.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link's target is relative to the link's own folder. Writes go through it to real.ini,
    // and the link itself must not be replaced by a regular file.
    fs::create_symlink("real.ini", link);

    IniFile ini(link);
    // Several writes in a row make sure that a replaced file can be replaced again.
    for (int i = 0; i < 3; ++i) {
        ini.writeString("Host", "Adres1", std::to_string(i));
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "[Host]\r\nAdres1=2\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The two entries are real.ini and the link; a temporary file left by any of the writes would
    // be a third.
    EXPECT_EQ(test::entryNamesIn(dir.path()).size(), 2u);
}
#endif

}  // namespace
}  // namespace tarnwick
