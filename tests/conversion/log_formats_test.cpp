/*
 * Checks the functions that turn a QSO's field values into LOG columns, and those that shape the
 * TXT lines, names and file ends made from a LOG. The band, mode and date writers are held against
 * tables of literal results, and then against the reference functions for values in mixed case.
 * The reference knows capitals only, so mixed values are converted before they reach it, while the
 * writers get them unchanged.
 */
#include "conversion/log_formats.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/file_error.h"
#include "reference_formats.h"

namespace tarnwick {
namespace {

// What one of the record loop's writers writes for `value`.
template <typename Writer>
std::string written(Writer write, std::string_view value) {
    // A date part takes 12 characters in the tables below; a writer with longer output must not be
    // run through this buffer.
    char out[kMaxDatePart];
    return std::string(out, write(value, out));
}

// Each table holds for the record loop's writer and for the plain reference alike.
TEST(LogFormats, BandCodes) {
    // M and C are dropped and the last three characters kept, padded on the left, so 2190M gives
    // 190. The swap of 70 to 07 compares all three characters, which is why 170CM stays 170.
    const std::pair<std::string, std::string> cases[] = {
        {"160M", "160"}, {"80M", " 80"},  {"20M", " 20"},  {"6M", "  6"},    {"2M", "  2"},
        {"70CM", " 07"}, {"23CM", " 02"}, {"13CM", " 13"}, {"1.25M", ".25"}, {"2190M", "190"},
        {"", "   "},     {"MCMC", "   "}, {"70", " 07"},   {"170CM", "170"}, {"X\tY", "X\tY"},
    };
    for (const auto& [value, code] : cases) {
        EXPECT_EQ(written(writeBandCode, value), code) << value;
        EXPECT_EQ(test::bandCode(value), code) << value;
    }
}

TEST(LogFormats, ModeCodes) {
    // The classic table matches whole values, so OLIVIA gives OLV but OLIVIAX falls to its first
    // three characters, OLI. Only those three can spoil a code: the tab after SSB is the fourth
    // character and is ignored, the tab after CW is the third and gives S.
    const std::pair<std::string, std::string> cases[] = {
        {"SSB", "SSB"},
        {"CW", " CW"},
        {"RTTY", "RTY"},
        {"SSTV", "STV"},
        {"FM", " FM"},
        {"PSK31", "PSK"},
        {"PSK63", "PSK"},
        {"BPSK", "PSK"},
        {"AM", " AM"},
        {"PKT", "PKT"},
        {"TOR", "TOR"},
        {"HELL", "HEL"},
        {"OLIVIA", "OLV"},
        // Modes outside the classic table: their first three characters, right-aligned.
        {"FT8", "FT8"},
        {"FT4", "FT4"},
        {"MFSK", "MFS"},
        {"MFSK16", "MFS"},
        {"JT65", "JT6"},
        {"JT9", "JT9"},
        {"Q65", "Q65"},
        {"JS8", "JS8"},
        {"C4FM", "C4F"},
        {"DIGITALVOICE", "DIG"},
        {"DSTAR", "DST"},
        {"DMR", "DMR"},
        {"PSK", "PSK"},
        {"PSK125", "PSK"},
        {"USB", "USB"},
        {"LSB", "LSB"},
        {"MT63", "MT6"},
        {"WSPR", "WSP"},
        {"X", "  X"},
        {"CWX", "CWX"},
        {"SSB\t", "SSB"},
        {"OLIVIAX", "OLI"},
        {"\xb1\xe6", " \xb1\xe6"},
        // "S" where the code would be empty or would move or hide the splitting's ".".
        {"", "S"},
        {"CW\t", "S"},
        {"\tCW", "S"},
        {"A B", "S"},
        {"1.2", "S"},
        {".", "S"},
        {std::string("C\0W", 3), "S"},
        {"X\x1a", "S"},
    };
    for (const auto& [value, code] : cases) {
        EXPECT_EQ(written(writeModeCode, value), code) << value;
        EXPECT_EQ(test::modeCode(value), code) << value;
    }
}

TEST(LogFormats, DatePartIsTakenByPosition) {
    // The pieces are characters 1 to 4, 5 to 6 and 7 to 8, whatever they hold; the dashes and
    // outer blanks are written even around empty pieces.
    const std::pair<std::string, std::string> cases[] = {
        {"20091231", " 2009-12-31 "},
        {"2009 231", " 2009- 2-31 "},
        // A value cut short by the end of the record gives what there is.
        {"2009", " 2009-- "},
        {"", " -- "},
    };
    for (const auto& [value, part] : cases) {
        EXPECT_EQ(written(writeDatePart, value), part) << value;
        EXPECT_EQ(test::datePart(value), part) << value;
    }
}

// The writers take values in any case and give the codes of the values in capitals.
TEST(LogFormats, WritersTakeAnyCase) {
    const std::string values[] = {
        "",         "20M",    "20m",     "70cm",         "70CM",     "23cm",
        "1.25m",    "2190M",  "mcmc",    "70",           "x\tY",     "ssb",
        "Cw",       "rtty",   "SSTV",    "fm",           "psk31",    "Psk63",
        "bpsk",     "am",     "pkt",     "tor",          "hell",     "olivia",
        "usb",      "ssb\t",  "cwx",     "oliviax",      "s",        std::string("cw\0", 3),
        "ft8",      "mfsk16", "c4fm",    "digitalvoice", "x",        "cw\t",
        "20091231", "2009",   "2009123", "20091231x",    "2o09i2e1",
    };
    for (const std::string& value : values) {
        const std::string capitals = toCapitals(value);
        EXPECT_EQ(written(writeBandCode, value), test::bandCode(capitals)) << value;
        EXPECT_EQ(written(writeModeCode, value), test::modeCode(capitals)) << value;
        EXPECT_EQ(written(writeDatePart, value), test::datePart(capitals)) << value;
        // Cut to 12 characters so that the output fits the buffer in written().
        EXPECT_EQ(written(writeCapitals, value.substr(0, 12)), capitals.substr(0, 12));
    }
}

TEST(LogFormats, CapitalsTouchOnlyAsciiLetters) {
    // The explicit length keeps the string from ending at the NUL before z; 15 also takes in the
    // NUL that closes the literal.
    EXPECT_EQ(toCapitals(std::string("sp9xyz/p \xb1\xe6 \0z", 15)),
              std::string("SP9XYZ/P \xb1\xe6 \0Z", 15));
}

TEST(LogFormats, TxtLines) {
    // Column 23, the ".", is left out and trailing blanks, tabs and CRs are trimmed, so a line has
    // at most 22 + 42 = 64 characters. Bytes from 0x80 up must survive the trimming.
    const std::pair<std::string, std::string> cases[] = {
        // The example QSO: 28 characters in the LOG, 27 in Q.TXT.
        {" 2009-12-31  20  SSB  .Q1ABC", " 2009-12-31  20  SSB  Q1ABC"},
        {" 2009-12-31  20  SSB  .Q1ABC  \t\r", " 2009-12-31  20  SSB  Q1ABC"},
        // Columns 24 to 65 only.
        {std::string(22, 'x') + "." + std::string(50, 'y'),
         std::string(22, 'x') + std::string(42, 'y')},
        {std::string(22, ' ') + ". ", ""},
        {"short", "short"},
        {"", ""},
        {" \x80\xff", " \x80\xff"},
    };
    for (const auto& [logLine, txtLine] : cases) {
        EXPECT_EQ(test::txtLineFromLogLine(logLine), txtLine) << logLine;
    }
}

TEST(LogFormats, TxtFileNames) {
    EXPECT_EQ(txtFileName('0'), "0.TXT");
    EXPECT_EQ(txtFileName('Z'), "Z.TXT");
    EXPECT_EQ(kInitials.size(), 36u);
}

TEST(LogFormats, TxtFileEndCut) {
    // Up to two closing line breaks are cut, judged by the last four bytes: A1B with two breaks
    // has 7 bytes, of which 4 go.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"\r\n", ""},
        {"A\r\n", "A"},
        {"A1B\r\n", "A1B"},
        {"A1B\r\n\r\n", "A1B"},
        {"A1B\r\nA2C\r\n\r\n", "A1B\r\nA2C"},
        {"A1B\r\nA2C\r\n", "A1B\r\nA2C"},
        {"A1B", "A1B"},
    };
    for (const auto& [before, after] : cases) {
        // Without min the start would wrap below zero for contents under four bytes, and substr
        // would throw.
        const std::string_view tail = std::string_view(before).substr(
            before.size() - std::min<std::size_t>(before.size(), 4));
        EXPECT_EQ(before.substr(0, before.size() - txtFileEndCut(before.size(), tail)), after)
            << before;
    }
}

TEST(FileError, NamesFileAndReason) {
    EXPECT_EQ(fileErrorMessage("C:/logi/SP.LOG", EACCES),
              "Błąd pliku \"C:/logi/SP.LOG\": Permission denied");
}

}  // namespace
}  // namespace tarnwick
