#include "conversion/log_creation.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <random>

#include "base/file_error.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "reference_creation.h"
#include "tests/support/current_dir.h"
#include "tests/support/recording_progress.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thrown.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::writeBytes;

const std::string kCreationCaption = "caption Tworzę plik źródłowy LOG - czekaj..";
const std::string kExample = "<QSO_DATE:8>20091231 <BAND:3>20M <MODE:3>SSB <CALL:5>Q1ABC <EOR>\r\n";

// The LOG file name made from an ADIF path in `dir`: on Windows the whole path in capitals,
// elsewhere the folder as it is.
std::string logNameIn(const std::filesystem::path& dir, const std::string& name) {
#ifdef _WIN32
    return toCapitals((dir / name).string());
#else
    return (dir / name).string();
#endif
}

struct LogCase {
    const char* what;
    std::string adif;
    std::string log;
};

const LogCase kLogCases[] = {
    {"example QSO", "Log <EOH>\r\n" + kExample, " 2009-12-31  20  SSB  .Q1ABC\r\n"},
    {"header only", "ADIF export\r\n<PROGRAMID:3>abc <EOH>\r\n", ""},
    {"header only, no line break", "ADIF export <EOH>", ""},
    {"empty file", "", "\r\n"},
    {"empty line after the last record", "<EOH>\r\n<CALL:3>A1B<EOR>\r\n\r\n", "A1B\r\n\r\n"},
    {"stray text after the last record", "<CALL:3>A1B<EOR>\r\nend", "A1B\r\n\r\n"},
    {"record not closed by EOR", "<EOH>\r\n<CALL:3>A1B", "A1B\r\n"},
    {"header ended in lower case stays", "<CALL:4>HDR1 <eoh>\r\n<CALL:3>A1B<EOR>\r\n", "HDR1\r\n"},
    {"record on the header's line is dropped", "x <EOH> <CALL:3>A1B <EOR>\r\n<CALL:3>C1D<EOR>\r\n",
     "C1D\r\n"},
    {"lower-case tags and values",
     "<qso_date:8>20200101<band:3>40m<mode:2>cw<call:6>sp9xyz<eor>\r\n",
     " 2020-01-01  40   CW  .SP9XYZ\r\n"},
    {"record over several lines",
     "<CALL:5>Q1ABC\r\n<BAND:4>70cm\r\n<MODE:5>PSK31\r\n<QSO_DATE:8>20091231\r\n<EOR>\r\n",
     " 2009-12-31  07  PSK  .Q1ABC\r\n"},
    {"value never runs into the next line", "<CALL:5>\r\nQ1ABC <BAND:3>20M <EOR>\r\n", " 20  \r\n"},
    {"fields without blanks", "<MODE:3>SSB<CALL:5>Q1ABC<BAND:3>20M<EOR>\r\n",
     " 20  SSB  .Q1ABC\r\n"},
    {"value ends at a blank", "<CALL:8>Q1ABC XY<EOR>\r\n", "Q1ABC\r\n"},
    {"tab after the mode", "<MODE:3>SSB\t<CALL:3>A1B<EOR>\r\n", "SSB  .A1B\r\n"},
    {"tab among the mode's first three", "<MODE:2>CW\t<CALL:3>A1B<EOR>\r\n", "S  .A1B\r\n"},
    {"two records on one line", "<CALL:3>A1B<EOR><CALL:3>C1D<EOR>\r\n", "A1B\r\n"},
    {"no CALL", "<QSO_DATE:8>20091231<BAND:3>20M<MODE:3>SSB<EOR>\r\n",
     " 2009-12-31  20  SSB  .\r\n"},
    {"mode code S", "<QSO_DATE:8>20091231<BAND:3>20M<MODE:0><CALL:5>Q1ABC<EOR>\r\n",
     " 2009-12-31  20  S  .Q1ABC\r\n"},
    {"mode outside the classic table",
     "<QSO_DATE:8>20091231<BAND:3>20M<MODE:3>USB<CALL:5>Q1ABC<EOR>\r\n",
     " 2009-12-31  20  USB  .Q1ABC\r\n"},
    {"no QSO_DATE", "<BAND:5>1.25M<MODE:3>SSB<CALL:4>2ABC<EOR>\r\n", ".25  SSB  .2ABC\r\n"},
    {"call cut to 15", "<CALL:17>ABCDEFGHIJKLMNOPQ<EOR>\r\n", "ABCDEFGHIJKLMNO\r\n"},
    {"similar field names do not match",
     "<STATION_CALLSIGN:5>X1XXX<BAND_RX:3>40M<SUBMODE:3>USB<MY_CALL:3>Z1Z<CALL:3>A1B<EOR>\r\n",
     "A1B\r\n"},
    {"first occurrence wins", "<CALL:3>A1B<CALL:3>C1D<EOR>\r\n", "A1B\r\n"},
    {"tag without >", "<BAND:3 20M<CALL:3>A1B<EOR>\r\n", "A1B  A1B\r\n"},
    {"tag without > at the end", "<CALL:3>A1B <BAND:", "     A1B\r\n"},
    {"date tag without > in a record of one line", "<CALL:3>A1B<EOR><QSO_DATE:8", " -- A1B\r\n"},
    {"date read by position over lines", "<QSO_DATE:8>2009\r\n1231<EOR>\r\n", " 2009- 1-23 \r\n"},
    {"date cut by the end of the record", "<QSO_DATE:8>20", " 20 -- \r\n"},
    {"Ctrl-Z ends the file", "<CALL:3>A1B<EOR>\r\n\x1a<CALL:3>C1D<EOR>\r\n", "A1B\r\n"},
    {"bytes above 127 kept", "<CALL:4>sp\xb1x<EOR>\r\n", "SP\xb1X\r\n"},
    {"LF only and lone CR", "<CALL:3>a1b<EOR>\n<CALL:3>c\r1d<EOR>\r", "A1B\r\nC1D\r\n"},
    {"NUL bytes", std::string("<CALL:3>A\0B<EOR>\r\n", 18), std::string("A\0B\r\n", 5)},
};

TEST(LogCreation, LogLinesByteForByte) {
    test::TempDir dir;
    for (const LogCase& c : kLogCases) {
        writeBytes(dir / "sp.adi", c.adif);
        const LogCreationResult result = createLogFile((dir / "sp.adi").string(), {});
        ASSERT_EQ(result.outcome, LogCreationResult::Outcome::Created) << c.what;
        EXPECT_EQ(readBytes(dir / "SP.LOG"), c.log) << c.what;
        EXPECT_EQ(createLogBytes(c.adif, {}), c.log) << c.what << ", in memory";
    }
}

// A mode group's SUBMODE gives the mode code when it has one of its own; the SUBMODE is found as
// MODE is (first occurrence, any case, the length not used), in a record of one line or of
// several.
TEST(LogCreation, SubModeCodes) {
    struct Case {
        const char* mode;
        const char* subMode;  // nullptr: no SUBMODE
        const char* code;
    };
    const Case cases[] = {
        {"MFSK", "FT4", "FT4"},
        {"mfsk", "ft4", "FT4"},
        {"MFSK", "Q65", "Q65"},
        {"MFSK", "JS8", "JS8"},
        {"MFSK", "FST4", "FST"},
        {"MFSK", "MFSK16", "MFS"},
        {"MFSK", nullptr, "MFS"},
        {"MFSK", "", "MFS"},
        {"MFSK", "A.B", "MFS"},
        {"DIGITALVOICE", "C4FM", "C4F"},
        {"DIGITALVOICE", "DSTAR", "DST"},
        {"DIGITALVOICE", "FREEDV", "FDV"},
        {"PSK", "PSK31", "PSK"},
        {"PSK", "BPSK", "PSK"},
        {"PSK", "QPSK63", "PSK"},
        {"PSK", "8PSK125F", "PSK"},
        {"JT65", "JT65B", "JT6"},
        {"JT9", "JT9-1", "JT9"},
        {"DYNAMIC", "VARA HF", "VAR"},
        {"FSK", "SCAMP_FAST", "SCA"},
        // Groups of variants, the classic table's modes and modes that are no group keep their
        // codes.
        {"JT65", "FT8", "JT6"},
        {"PSK", "SIM31", "PSK"},
        {"SSB", "USB", "SSB"},
        {"SSB", "LSB", "SSB"},
        {"HELL", "FSKHELL", "HEL"},
        {"OLIVIA", "OLIVIA 8/250", "OLV"},
        {"RTTY", "ASCI", "RTY"},
        {"CW", "PCW", " CW"},
        {"FT8", "FT4", "FT8"},
        {"USB", "FT4", "USB"},
        {"MFSKX", "FT4", "MFS"},
    };
    const auto field = [](const std::string& name, const char* value) {
        return "<" + name + ":" + std::to_string(std::strlen(value)) + ">" + value + " ";
    };
    for (const Case& c : cases) {
        const std::string sub = c.subMode != nullptr ? field("SUBMODE", c.subMode) : "";
        const std::string mode = field("MODE", c.mode);
        const std::string expected = " 2024-03-16  17  " + std::string(c.code) + "  .JA1ABC\r\n";
        const std::string records[] = {
            // One line, SUBMODE after MODE as WSJT-X writes it.
            "<CALL:6>JA1ABC <QSO_DATE:8>20240316 <BAND:3>17M " + mode + sub + "<EOR>\r\n",
            // Several lines, SUBMODE before MODE, after a field that merely ends like it.
            "<CALL:6>JA1ABC\r\n<MY_SUBMODE:3>CW8 " + sub +
                "\r\n<QSO_DATE:8>20240316 <BAND:3>17M\r\n" + mode + "<EOR>\r\n",
        };
        for (const std::string& adif : records) {
            EXPECT_EQ(createLogBytes(adif, {}), expected) << adif;
            EXPECT_EQ(test::referenceCreation(adif).log, expected) << adif;
        }
    }
    // The first SUBMODE counts, even one after the record's end on its line; a record without
    // one keeps the group's code after a record with one.
    EXPECT_EQ(createLogBytes("<MODE:4>MFSK <SUBMODE:3>Q65 <SUBMODE:3>FT4 <EOR>\r\n"
                             "<MODE:4>MFSK <EOR> <submode:3>JS8\r\n<MODE:4>MFSK <EOR>\r\n",
                             {}),
              "Q65  .\r\nJS8  .\r\nMFS  .\r\n");
}

// Pieces of ADIF text that matter to the record loop, the tag search and the value ends;
// random joins of them put tags astride the sixteen-byte blocks of the scan. Some other tags
// begin with the letters of a wanted one, in any case.
const std::string kPieces[] = {
    "<EOR>",
    "<eor>",
    "<EOH>",
    "<eoh>",
    "<CALL:5>",
    "<call:",
    "<QSO_DATE:8>",
    "<qso_date",
    "<BAND:3>",
    "<band:4>",
    "<MODE:3>",
    "<Mode:",
    "<STATION_CALLSIGN:6>",
    "<MY_CALL:",
    "<BAND_RX:3>",
    "<SUBMODE:3>",
    "<subMode:",
    "<SUB",
    "<COMMENT:4>",
    "<COUNTRY:6>",
    "<QSL_SENT:1>",
    "<MY_GRIDSQUARE:4>",
    "<eoB>",
    "<Cal",
    "<E",
    "<",
    ">",
    " ",
    "\t",
    "\r\n",
    "\n",
    "\r",
    "\x1a",
    "20091231",
    "2009",
    "20m",
    "70CM",
    "1.25M",
    "ssb",
    "CW",
    "USB",
    "psk31",
    "ft8",
    "MFSK",
    "mfsk",
    "FT4",
    "digitalvoice",
    "qpsk31",
    "PSK",
    "1.2",
    "q1abc",
    "SP9XYZ/P",
    "ABCDEFGHIJKLMNOPQ",
    "\xb1\xe6",
    std::string(1, '\0'),
    "x",
    "xxxxxxxxxxxxxxx",
};

TEST(LogCreation, RandomAdifMatchesPlainRecordLoop) {
    test::TempDir dir;
    std::mt19937 random(1231);
    for (int run = 0; run < 400; ++run) {
        std::string adif;
        const int count = std::uniform_int_distribution<int>(0, 60)(random);
        for (int i = 0; i < count; ++i) {
            adif += kPieces[random() % std::size(kPieces)];
        }
        writeBytes(dir / "sp.adi", adif);
        std::vector<std::string> calls;
        createLogFile((dir / "sp.adi").string(), test::recordingProgress(calls));
        const test::ReferenceLog expected = test::referenceCreation(adif);
        ASSERT_EQ(readBytes(dir / "SP.LOG"), expected.log) << testing::PrintToString(adif);
        ASSERT_EQ(calls, expected.calls) << testing::PrintToString(adif);
        // Without a display the file is read once, without the line count.
        std::filesystem::remove(dir / "SP.LOG");
        createLogFile((dir / "sp.adi").string(), {});
        ASSERT_EQ(readBytes(dir / "SP.LOG"), expected.log) << testing::PrintToString(adif);
    }
}

// Where a conversion may go on when bytes are appended: just after the LF of a line that
// completed a record by its end mark, with no Ctrl-Z that ended the file early.
TEST(LogCreation, ResumableEnds) {
    const std::pair<std::string, bool> cases[] = {
        {kExample, true},
        {"<CALL:3>A1B<eor>\n", true},
        {"<CALL:3>A1B<EOR>\x1a rest of the line\r\n", true},
        {"x <EOH> <CALL:3>A1B <EOR>\r\n", true},
        {"", false},
        {"<CALL:3>A1B<EOR>", false},
        {"<CALL:3>A1B<EOR>\r", false},
        {"<CALL:3>A1B<EOR>\r\n\r\n", false},
        {"<EOH>\r\n", false},
        {"<CALL:3>A1B\r\n", false},
        {"<CALL:3>A1B<EOR>\r\n\x1a", false},
        {"<CALL:3>A1B<EOR>\r\n\x1a<CALL:3>C1D<EOR>\r\n", false},
    };
    for (const auto& [adif, resumable] : cases) {
        AdifEnd end;
        createLogBytes(adif, {}, &end);
        EXPECT_EQ(end.resumable, resumable) << testing::PrintToString(adif);
        EXPECT_EQ(end.size, adif.size());
    }
}

// ADIF bytes converted, then the bytes appended to them converted where the first conversion
// may go on, give the LOG lines of a conversion of the whole: at every split point of joined
// cases and of random joins of the pieces, and over two appends in a row.
TEST(LogCreation, AppendedBytesContinueTheConversion) {
    std::vector<std::string> inputs;
    for (const LogCase& c : kLogCases) {
        inputs.push_back(kExample + c.adif + "\r\n" + kExample + c.adif);
    }
    std::mt19937 random(35);
    for (int run = 0; run < 60; ++run) {
        std::string adif;
        for (int i = std::uniform_int_distribution<int>(0, 40)(random); i > 0; --i) {
            adif += random() % 3 == 0 ? kExample : kPieces[random() % std::size(kPieces)];
        }
        inputs.push_back(adif);
    }
    int resumed = 0;
    for (const std::string& adif : inputs) {
        AdifEnd wholeEnd;
        const std::string whole = createLogBytes(adif, {}, &wholeEnd);
        for (std::size_t split = 0; split <= adif.size(); ++split) {
            AdifEnd end;
            std::string log = createLogBytes(adif.substr(0, split), {}, &end);
            if (!end.resumable) {
                continue;
            }
            ++resumed;
            const std::size_t second = split + (adif.size() - split) / 2;
            log += continueLogBytes(adif.substr(split, second - split), end);
            if (end.resumable) {
                log += continueLogBytes(adif.substr(second), end);
            } else {
                log = createLogBytes(adif, {}, &end);  // as the caller then does
            }
            ASSERT_EQ(log, whole) << testing::PrintToString(adif) << " split at " << split;
            ASSERT_EQ(end.size, adif.size());
            ASSERT_EQ(end.resumable, wholeEnd.resumable) << testing::PrintToString(adif);
        }
    }
    EXPECT_GT(resumed, 500);
}

TEST(LogCreation, ResultAndProgressCalls) {
    test::TempDir dir;
    // Four lines; LOG lines are written after lines 2 and 4.
    writeBytes(dir / "sp.adi",
               "hdr <EOH>\r\n<CALL:3>A1B<EOR>\r\n<BAND:3>20M\r\n<CALL:3>C1D<EOR>\r\n");
    writeBytes(dir / "SP.LOG", "an older LOG file, overwritten");
    std::vector<std::string> calls;
    const LogCreationResult result =
        createLogFile((dir / "sp.adi").string(), test::recordingProgress(calls));
    EXPECT_EQ(result.outcome, LogCreationResult::Outcome::Created);
    EXPECT_EQ(result.logFileName, logNameIn(dir.path(), "SP.LOG"));
    EXPECT_TRUE(result.logPathDerived);
    EXPECT_EQ(result.message, "Plik *.LOG utworzony, teraz go posortuj..");
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "max 4", kCreationCaption, "show", "pos 2",
                                               "update", "pos 4", "update", "close"}));
    EXPECT_EQ(readBytes(dir / "SP.LOG"), "A1B\r\n 20  C1D\r\n");
}

TEST(LogCreation, PathWithoutAdiLeavesEdit2) {
    test::TempDir dir;
    writeBytes(dir / "sp.txt", kExample);
    const LogCreationResult result = createLogFile((dir / "sp.txt").string(), {});
    EXPECT_EQ(result.outcome, LogCreationResult::Outcome::Created);
    EXPECT_EQ(result.logFileName, logNameIn(dir.path(), "SP.TXT.LOG"));
    EXPECT_FALSE(result.logPathDerived);
    EXPECT_TRUE(std::filesystem::exists(dir / "SP.TXT.LOG"));
}

#ifndef _WIN32  // the folder part keeps its case (Windows: windows_paths_test.cpp)
TEST(LogCreation, LogFileNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ham/Logs/sp9xyz.adi", "/home/ham/Logs/SP9XYZ.LOG"},
        {"/x/a.adi/sp.adi", "/x/A.LOG"},
        {"/x/Logs/sp.txt", "/x/Logs/SP.TXT.LOG"},
        {"sp.adi", "SP.LOG"},
        {"Logs/sp.ADIF", "Logs/SP.LOG"},
        {"/x/Logs.old/My.Log.adi", "/x/Logs.old/MY.LOG.LOG"},
        {"/x/Logs.adi.d/sp.adi", "/x/LOGS.LOG"},
    };
    for (const auto& [adif, log] : cases) {
        EXPECT_EQ(logFileNameFor(adif), log) << adif;
    }
}

TEST(LogCreation, PathUsedAsTypedOnLinux) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "Logs");
    writeBytes(dir / "Logs" / "sp.adi", kExample);
    test::CurrentDir cwd(dir.path());
    const LogCreationResult result = createLogFile("Logs/sp.adi", {});
    EXPECT_EQ(result.logFileName, "Logs/SP.LOG");
    EXPECT_EQ(readBytes(dir / "Logs" / "SP.LOG"), " 2009-12-31  20  SSB  .Q1ABC\r\n");
}

// A typed path that names no file finds the one file of its folder whose name differs only in
// case; none, several or a folder part in other capitals keep the refusal.
TEST(LogCreation, AdifNameInAnyCase) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "Logs");
    writeBytes(dir / "Logs" / "sp9xyz.adi", kExample);
    writeBytes(dir / "Logs" / "twin.adi", kExample);
    writeBytes(dir / "Logs" / "TWIN.ADI", "<CALL:3>A1B<EOR>\r\n");
    writeBytes(dir / "Logs" / "Twin.adi", "<CALL:3>C1D<EOR>\r\n");
    const std::string logs = (dir / "Logs").string() + "/";

    const LogCreationResult found = createLogFile(logs + "SP9XYZ.ADI", {});
    EXPECT_EQ(found.outcome, LogCreationResult::Outcome::Created);
    EXPECT_EQ(found.logFileName, logs + "SP9XYZ.LOG");
    EXPECT_EQ(readBytes(dir / "Logs" / "SP9XYZ.LOG"), " 2009-12-31  20  SSB  .Q1ABC\r\n");

    // The name as typed exists: it is taken, whatever else matches in another case.
    EXPECT_EQ(createLogFile(logs + "Twin.adi", {}).outcome, LogCreationResult::Outcome::Created);
    EXPECT_EQ(readBytes(dir / "Logs" / "TWIN.LOG"), "C1D\r\n");

    {
        test::CurrentDir cwd(dir / "Logs");  // a name without a folder: the current directory
        EXPECT_EQ(createLogFile("Sp9Xyz.Adi", {}).logFileName, "SP9XYZ.LOG");
    }
    for (const std::string& typed :
         {logs + "tWIN.ADI", (dir / "LOGS").string() + "/sp9xyz.adi", logs + "none.adi"}) {
        const LogCreationResult refused = createLogFile(typed, {});
        EXPECT_EQ(refused.outcome, LogCreationResult::Outcome::AdifNotFound) << typed;
        EXPECT_EQ(refused.message, "Plik \"" + typed + "\" nie znaleziony!");
    }
}
#endif

TEST(LogCreation, RefusalsTouchNothing) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.adi");
    std::vector<std::string> calls;
    const LogCreationResult empty = createLogFile("", test::recordingProgress(calls));
    EXPECT_EQ(empty.outcome, LogCreationResult::Outcome::NoAdifPath);
    EXPECT_EQ(empty.message, "Nie wybrano pliku ADIF !!");

    for (const std::string name : {"nope.adi", "folder.adi"}) {
        const std::string typed = (dir / name).string();
        const LogCreationResult missing = createLogFile(typed, test::recordingProgress(calls));
        EXPECT_EQ(missing.outcome, LogCreationResult::Outcome::AdifNotFound);
        EXPECT_EQ(missing.message, "Plik \"" + typed + "\" nie znaleziony!");
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "NOPE.LOG"));
    EXPECT_FALSE(std::filesystem::exists(dir / "FOLDER.LOG"));
}

// Runs LOG creation expecting a file error naming `file` for `errnum`; returns the calls.
std::vector<std::string> expectFileError(const std::filesystem::path& adif,
                                         const std::filesystem::path& file, int errnum) {
    std::vector<std::string> calls;
    EXPECT_EQ(
        test::thrownMessage([&] { createLogFile(adif.string(), test::recordingProgress(calls)); }),
        fileErrorMessage(file.string(), errnum));
    return calls;
}

TEST(LogCreation, LogThatCannotBeCreatedClosesProgress) {
    test::TempDir dir;
    writeBytes(dir / "sp.adi", kExample);
    std::filesystem::create_directory(dir / "SP.LOG");
    EXPECT_EQ(expectFileError(dir / "sp.adi", logNameIn(dir.path(), "SP.LOG"), EISDIR),
              (std::vector<std::string>{"new", "max 1", kCreationCaption, "close"}));
}

#ifndef _WIN32  // /dev/full and sockets
TEST(LogCreation, FullDiskClosesProgress) {
    test::TempDir dir;
    writeBytes(dir / "sp.adi", kExample + kExample);
    std::filesystem::create_symlink("/dev/full", dir / "SP.LOG");
    EXPECT_EQ(expectFileError(dir / "sp.adi", dir / "SP.LOG", ENOSPC),
              (std::vector<std::string>{"new", "max 2", kCreationCaption, "show", "pos 1", "update",
                                        "pos 2", "update", "close"}));
}

TEST(LogCreation, UnopenableAdifWritesNothing) {
    // A socket is a file that exists but that no one, root included, can open.
    test::TempDir dir;
    const std::filesystem::path socketPath = dir / "sp.adi";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(expectFileError(socketPath, socketPath, ENXIO), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir / "SP.LOG"));
    // Without a display there is no line count; the ADIF file is still opened first.
    EXPECT_EQ(test::thrownMessage([&] { createLogFile(socketPath.string(), {}); }),
              fileErrorMessage(socketPath.string(), ENXIO));
    EXPECT_FALSE(std::filesystem::exists(dir / "SP.LOG"));
    ::close(fd);
}
#endif

TEST(LogCreation, ReadOnlyLogAndUnreadableAdif) {
    if (test::runningAsRoot()) {
        GTEST_SKIP() << "file modes do not stop root";
    }
    test::TempDir dir;
    writeBytes(dir / "sp.adi", kExample);
    writeBytes(dir / "SP.LOG", "kept");
    std::filesystem::permissions(dir / "SP.LOG", std::filesystem::perms::owner_read);
    EXPECT_EQ(expectFileError(dir / "sp.adi", dir / "SP.LOG", EACCES),
              (std::vector<std::string>{"new", "max 1", kCreationCaption, "close"}));
    EXPECT_EQ(readBytes(dir / "SP.LOG"), "kept");

#ifndef _WIN32  // Windows has no mode that keeps the owner from reading
    writeBytes(dir / "my.adi", kExample);
    std::filesystem::permissions(dir / "my.adi", std::filesystem::perms::none);
    EXPECT_TRUE(expectFileError(dir / "my.adi", dir / "my.adi", EACCES).empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "MY.LOG"));
#endif
}

// A log as WSJT-X writes it: one record a line, tags in lower case, FT4 as MFSK with a submode.
TEST(LogCreation, WsjtxQsosReachTheirTxtFiles) {
    test::TempDir dir;
    writeBytes(dir / "wsjtx_log.adi",
               "WSJT-X ADIF Export<eoh>\n"
               "<call:5>DL1AB <gridsquare:4>JO62 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-07 "
               "<qso_date:8>20240315 <time_on:6>101500 <qso_date_off:8>20240315 <time_off:6>101612 "
               "<band:3>20m <freq:9>14.075512 <station_callsign:6>SP9XYZ <my_gridsquare:6>JO90KA "
               "<tx_pwr:3>100 <eor>\n"
               "<call:6>JA1ABC <gridsquare:4>PM95 <mode:4>MFSK <submode:3>FT4 <rst_sent:3>+02 "
               "<rst_rcvd:3>-15 <qso_date:8>20240316 <time_on:6>073000 <band:3>17m "
               "<freq:9>18.104231 <station_callsign:6>SP9XYZ <eor>\n"
               "<call:5>DL2CD <mode:2>CW <qso_date:8>20240316 <band:3>40m <eor>\n");
    ASSERT_EQ(createLogFile((dir / "wsjtx_log.adi").string(), {}).outcome,
              LogCreationResult::Outcome::Created);
    EXPECT_EQ(readBytes(dir / "WSJTX_LOG.LOG"),
              " 2024-03-15  20  FT8  .DL1AB\r\n"
              " 2024-03-16  17  FT4  .JA1ABC\r\n"
              " 2024-03-16  40   CW  .DL2CD\r\n");

    splitLogFile((dir / "WSJTX_LOG.LOG").string(), (dir / "wsjtx_log.adi").string(), dir.path(),
                 {});
    EXPECT_EQ(readBytes(dir / "D.TXT"),
              " 2024-03-15  20  FT8  DL1AB\r\n 2024-03-16  40   CW  DL2CD");
    EXPECT_EQ(readBytes(dir / "J.TXT"), " 2024-03-16  17  FT4  JA1ABC");
}

}  // namespace
}  // namespace tarnwick
