// The ADIF file as the log of the QSOs received: appends, edits and deletes by N1MM's ID and by
// the older key, duplicates, a restart between a QSO and its edit, and a file that the
// conversion reads as before but for the records received.
#include "sources/qso_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/log_creation.h"
#include "tests/support/recording_progress.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using test::readBytes;
using test::writeBytes;
using Outcome = QsoLog::Outcome;

ReceivedQso logged(const std::string& call, const std::string& band, const std::string& mode,
                   const std::string& time, std::vector<AdifField> more = {},
                   const std::string& date = "20240312") {
    ReceivedQso qso;
    qso.fields = {
        {"CALL", call}, {"BAND", band}, {"MODE", mode}, {"QSO_DATE", date}, {"TIME_ON", time}};
    qso.fields.insert(qso.fields.end(), more.begin(), more.end());
    return qso;
}

ReceivedQso changed(ReceivedQso::Kind kind, ReceivedQso record, std::vector<AdifField> key) {
    record.kind = kind;
    record.key = std::move(key);
    return record;
}

std::string logOf(const std::string& adif) {
    std::vector<std::string> calls;
    return createLogBytes(adif, test::recordingProgress(calls));
}

// A user's file: a header, records of other loggers (lower-case tags, a record over two lines,
// LF line ends), text after the last record.
const std::string kUserFile =
    "Exported by a logger\n<adif_ver:5>3.1.4\n<eoh>\n"
    "<call:6>SP9XYZ <qso_date:8>20240301 <time_on:4>1200 <band:3>40m <mode:2>CW <eor>\n"
    "<CALL:5>OK1XY <QSO_DATE:8>20240302\n<TIME_ON:6>080000 <BAND:3>80m <MODE:3>SSB "
    "<SUBMODE:3>LSB <EOR>\n";

TEST(QsoLog, CreatesTheFileWithAHeaderAndAppendsOneRecordALine) {
    test::TempDir dir;
    QsoLog log(dir / "new.adi");
    const auto applied =
        log.apply(logged("DL1AB", "20m", "FT8", "101500", {{"COMMENT", "zażółć"}}));
    EXPECT_EQ(applied.outcome, Outcome::Recorded);
    EXPECT_EQ(applied.summary, "DL1AB, 20 m, FT8");
    EXPECT_EQ(log.apply(logged("SP1AA", "40m", "CW", "1016")).outcome, Outcome::Recorded);

    const std::string file = readBytes(dir / "new.adi");
    const std::size_t header = file.find("<EOH>\r\n");
    ASSERT_NE(header, std::string::npos) << file;
    EXPECT_NE(file[0], '<');  // a header's text comes first, as ADIF wants
    EXPECT_EQ(file.substr(header + 7),
              "<CALL:5>DL1AB <BAND:3>20m <MODE:3>FT8 <QSO_DATE:8>20240312 <TIME_ON:6>101500 "
              "<COMMENT:10>zażółć <EOR>\r\n"
              "<CALL:5>SP1AA <BAND:3>40m <MODE:2>CW <QSO_DATE:8>20240312 <TIME_ON:4>1016 "
              "<EOR>\r\n");
    EXPECT_EQ(logOf(file), logOf("<EOH>\n" + file.substr(header + 7)));
}

// Type 5 and type 12 of one WSJT-X, a relay, a second N1MM: one record. The key is the call,
// band, mode and start minute in any case; FT4 as MFSK with SUBMODE is FT4.
TEST(QsoLog, RecordsAQsoAnnouncedAgainOnce) {
    test::TempDir dir;
    writeBytes(dir / "log.adi", kUserFile);
    QsoLog log(dir / "log.adi");
    struct Case {
        ReceivedQso qso;
        Outcome outcome;
    };
    const Case cases[] = {
        {logged("DL1AB", "20m", "MFSK", "101500", {{"SUBMODE", "FT4"}}), Outcome::Recorded},
        {logged("dl1ab", "20M", "FT4", "101559"), Outcome::Duplicate},
        {logged("DL1AB", "20m", "MFSK", "1015", {{"SUBMODE", "FT4"}, {"NAME", "Jan"}}),
         Outcome::Duplicate},
        {logged("DL1AB", "20m", "MFSK", "101600", {{"SUBMODE", "FT4"}}), Outcome::Recorded},
        {logged("DL1AB", "17m", "MFSK", "101500", {{"SUBMODE", "FT4"}}), Outcome::Recorded},
        {logged("DL1AB", "20m", "FT8", "101500"), Outcome::Recorded},
        // Against the records the file held at the start, a sideband being SSB.
        {logged("SP9XYZ", "40m", "CW", "120030", {}, "20240301"), Outcome::Duplicate},
        {logged("SP9XYZ", "40m", "CW", "1200", {}, "20240302"), Outcome::Recorded},
        {logged("OK1XY", "80m", "SSB", "0800", {}, "20240302"), Outcome::Duplicate},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(log.apply(c.qso).outcome, c.outcome) << QsoLog::recordText(c.qso.fields);
    }
    EXPECT_EQ(readBytes(dir / "log.adi").substr(0, kUserFile.size()), kUserFile);
}

// Edits and deletes found by N1MM's ID or, from an older N1MM, by time stamp, call, contest
// number and station; a listener started again in between finds them in the file. The file
// then reads, byte for byte, as the user's file with the records received.
TEST(QsoLog, EditsAndDeletesKeepEveryOtherByte) {
    test::TempDir dir;
    writeBytes(dir / "log.adi", kUserFile);
    const AdifField id1{"APP_TARNWICK_N1MM_ID", "a1b2c3"};
    const AdifField id2{"APP_TARNWICK_N1MM_ID", "d4e5f6"};
    const ReceivedQso first = logged("DL1AB", "20m", "SSB", "101500", {id1});
    const ReceivedQso second = logged("G4ABC", "20m", "SSB", "101700", {id2});
    const std::vector<AdifField> oldKey = {{"QSO_DATE", "20240312"},
                                           {"TIME_ON", "102000"},
                                           {"CALL", "F5XYZ"},
                                           {"APP_TARNWICK_N1MM_CONTESTNR", "12"},
                                           {"APP_TARNWICK_N1MM_STATION", "SHACK2"}};
    const ReceivedQso third =
        logged("F5XYZ", "40m", "CW", "102000",
               {{"APP_TARNWICK_N1MM_CONTESTNR", "12"}, {"APP_TARNWICK_N1MM_STATION", "SHACK2"}});
    {
        QsoLog log(dir / "log.adi");
        for (const ReceivedQso& qso : {first, second, third}) {
            ASSERT_EQ(log.apply(qso).outcome, Outcome::Recorded);
        }
    }
    QsoLog log(dir / "log.adi");  // started again: only the file knows the IDs
    ReceivedQso edited = logged("DL1ABC", "20m", "SSB", "101500", {{"RST_SENT", "59"}});
    EXPECT_EQ(log.apply(changed(ReceivedQso::Kind::Replaced, edited, {id1})).outcome,
              Outcome::Replaced);
    const auto deleted = log.apply(changed(ReceivedQso::Kind::Deleted, {}, {id2}));
    EXPECT_EQ(deleted.outcome, Outcome::Deleted);
    EXPECT_EQ(deleted.summary, "G4ABC, 20 m, SSB");
    ReceivedQso fixed = third;
    fixed.fields[1].value = "80m";
    EXPECT_EQ(log.apply(changed(ReceivedQso::Kind::Replaced, fixed, oldKey)).outcome,
              Outcome::Replaced);
    // What is not there is told, and changes nothing; an edit of a QSO never heard is added.
    const std::string before = readBytes(dir / "log.adi");
    EXPECT_EQ(log.apply(changed(ReceivedQso::Kind::Deleted, {}, {id2})).outcome, Outcome::NotFound);
    EXPECT_EQ(log.apply(changed(ReceivedQso::Kind::Replaced, fixed, {id2})).outcome,
              Outcome::NotFound);  // its record is there under another key
    EXPECT_EQ(readBytes(dir / "log.adi"), before);
    const ReceivedQso unknown = logged("JA1XX", "15m", "CW", "110000");
    EXPECT_EQ(
        log.apply(changed(ReceivedQso::Kind::Replaced, unknown, {{"APP_TARNWICK_N1MM_ID", "0000"}}))
            .outcome,
        Outcome::Added);
    // An edit brings the ID back into the record, so that a later edit finds it.
    EXPECT_EQ(log.apply(changed(ReceivedQso::Kind::Deleted, {}, {id1})).outcome, Outcome::Deleted);
    EXPECT_EQ(log.apply(changed(ReceivedQso::Kind::Replaced, first, {id1})).outcome,
              Outcome::Added);

    const std::string file = readBytes(dir / "log.adi");
    const std::string expected = kUserFile + QsoLog::recordText(fixed.fields) + "\n" +
                                 QsoLog::recordText(unknown.fields) + "\n" +
                                 QsoLog::recordText(first.fields) + "\n";
    EXPECT_EQ(file, expected);
    EXPECT_EQ(logOf(file), logOf(expected));
    EXPECT_EQ(logOf(file).substr(0, logOf(kUserFile).size()), logOf(kUserFile));
}

// A file changed by the user while listening is read again: a record the user removed no
// longer makes its QSO a duplicate, and the user's new last line is ended before the record.
TEST(QsoLog, FollowsAFileTheUserChanged) {
    test::TempDir dir;
    QsoLog log(dir / "log.adi");
    const ReceivedQso qso = logged("DL1AB", "20m", "FT8", "1015");
    ASSERT_EQ(log.apply(qso).outcome, Outcome::Recorded);
    writeBytes(dir / "log.adi", "<EOH>\r\n<CALL:4>K1AB <BAND:3>20m <MODE:3>FT8 <EOR>");
    EXPECT_EQ(log.apply(qso).outcome, Outcome::Recorded);
    EXPECT_EQ(readBytes(dir / "log.adi"),
              "<EOH>\r\n<CALL:4>K1AB <BAND:3>20m <MODE:3>FT8 <EOR>\r\n" +
                  QsoLog::recordText(qso.fields) + "\r\n");
    EXPECT_EQ(log.apply(qso).outcome, Outcome::Duplicate);
}

TEST(QsoLog, AFileThatCannotBeWrittenIsAnError) {
    test::TempDir dir;
    QsoLog log(dir / "missing folder" / "log.adi");
    EXPECT_THROW(log.apply(logged("DL1AB", "20m", "FT8", "1015")), std::runtime_error);
}

}  // namespace
}  // namespace tarnwick
