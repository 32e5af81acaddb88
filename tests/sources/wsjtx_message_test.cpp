#include "sources/wsjtx_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/sources/fixture.h"

namespace tarnwick {
namespace {

using Fields = std::vector<AdifField>;

// Where the fields of the captured FT8 "QSO Logged" message begin: magic, schema, type, the id
// "WSJT-X", then the time off (Julian day, milliseconds, Qt::TimeSpec).
constexpr std::size_t kIdLength = 12;
constexpr std::size_t kTimeOffDay = 22;
constexpr std::size_t kTimeOffMilliseconds = 30;
constexpr std::size_t kTimeOffSpec = 34;

const Fields kFt8Fields = {
    {"CALL", "DL1ABC"},
    {"GRIDSQUARE", "JO62"},
    {"MODE", "FT8"},
    {"RST_SENT", "-12"},
    {"RST_RCVD", "-08"},
    {"QSO_DATE", "20261218"},
    {"TIME_ON", "062650"},
    {"QSO_DATE_OFF", "20261218"},
    {"TIME_OFF", "062650"},
    {"BAND", "20M"},
    {"FREQ", "14.075500"},
    {"STATION_CALLSIGN", "SP9XYZ"},
    {"MY_GRIDSQUARE", "JO90"},
    {"TX_PWR", "50"},
    {"COMMENT", "Dzięki za QSO"},
    {"NAME", "Łukasz"},
    {"OPERATOR", "SP9XYZ"},
};

// The QSOs logged in WSJT-X 2.6.1 (tests/sources/fixtures/README.md), type 5 in schema 2 and 3.
TEST(WsjtxMessage, QsoLoggedBecomesTheQsoInAdifTerms) {
    struct Case {
        const char* file;
        Fields fields;
    };
    const Case cases[] = {
        {"wsjtx-ft8-qso-logged-schema2.bin", kFt8Fields},
        {"wsjtx-ft4-qso-logged-schema2.bin",
         {{"CALL", "OK1DEF"},
          {"GRIDSQUARE", "JN79"},
          {"MODE", "MFSK"},
          {"SUBMODE", "FT4"},
          {"RST_SENT", "-10"},
          {"RST_RCVD", "+02"},
          {"QSO_DATE", "20261218"},
          {"TIME_ON", "062752"},
          {"QSO_DATE_OFF", "20261218"},
          {"TIME_OFF", "062752"},
          {"BAND", "20M"},
          {"FREQ", "14.081500"},
          {"STATION_CALLSIGN", "SP9XYZ"},
          {"MY_GRIDSQUARE", "JO90"},
          {"STX_STRING", "599 SP"},
          {"SRX_STRING", "599 OK"}}},
        {"wsjtx-q65-qso-logged-schema3.bin",
         {{"CALL", "G4ABC"},
          {"GRIDSQUARE", "IO91"},
          {"MODE", "MFSK"},
          {"SUBMODE", "Q65"},
          {"RST_SENT", "-20"},
          {"RST_RCVD", "-18"},
          {"QSO_DATE", "20261218"},
          {"TIME_ON", "062856"},
          {"QSO_DATE_OFF", "20261218"},
          {"TIME_OFF", "062856"},
          {"BAND", "20M"},
          {"FREQ", "14.081500"},
          {"STATION_CALLSIGN", "SP9XYZ"},
          {"MY_GRIDSQUARE", "JO90"},
          {"TX_PWR", "100W"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const DecodedDatagram decoded = decodeWsjtxMessage(test::fixture(c.file));
        EXPECT_EQ(decoded.error, "");
        ASSERT_EQ(decoded.qsos.size(), 1u);
        EXPECT_EQ(decoded.qsos[0].kind, ReceivedQso::Kind::Logged);
        EXPECT_EQ(decoded.qsos[0].fields, c.fields);
        EXPECT_TRUE(decoded.qsos[0].key.empty());
    }
}

std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Type 12 carries WSJT-X's own ADIF record of the same QSO; the two must agree on what makes a
// QSO the same one (call, band, mode, start time), so that it is recorded once.
TEST(WsjtxMessage, LoggedAdifIsTheSameQsoAsQsoLogged) {
    for (const std::string name : {"ft8", "ft4"}) {
        SCOPED_TRACE(name);
        const DecodedDatagram adif =
            decodeWsjtxMessage(test::fixture("wsjtx-" + name + "-logged-adif-schema2.bin"));
        const DecodedDatagram binary =
            decodeWsjtxMessage(test::fixture("wsjtx-" + name + "-qso-logged-schema2.bin"));
        EXPECT_EQ(adif.error, "");
        ASSERT_EQ(adif.qsos.size(), 1u);
        ASSERT_EQ(binary.qsos.size(), 1u);
        EXPECT_EQ(adif.qsos[0].kind, ReceivedQso::Kind::Logged);
        for (const char* field : {"CALL", "BAND", "MODE", "SUBMODE", "QSO_DATE", "TIME_ON"}) {
            EXPECT_EQ(capitals(adif.qsos[0].field(field)), binary.qsos[0].field(field)) << field;
        }
        // The header (ADIF_VER, PROGRAMID ...) is no part of the record.
        EXPECT_EQ(adif.qsos[0].field("PROGRAMID"), "");
    }
}

TEST(WsjtxMessage, OtherMessagesAreReadPast) {
    for (const char* file : {"wsjtx-heartbeat-schema2.bin", "wsjtx-status-schema2.bin",
                             "wsjtx-status-schema3.bin", "wsjtx-close-schema3.bin"}) {
        SCOPED_TRACE(file);
        const DecodedDatagram decoded = decodeWsjtxMessage(test::fixture(file));
        EXPECT_EQ(decoded.error, "");
        EXPECT_TRUE(decoded.qsos.empty());
    }
}

void setU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    }
}

TEST(WsjtxMessage, TimesWithAnOffsetFromUtcOrOfTheLocalClockAreTakenToUtc) {
    std::string message = test::fixture("wsjtx-ft8-qso-logged-schema2.bin");
    // Time off at 06:26:50 of UTC+01:00 (3600 s), written by Qt as Qt::TimeSpec 2 and the offset.
    message[kTimeOffSpec] = 2;
    message.insert(kTimeOffSpec + 1, std::string("\x00\x00\x0e\x10", 4));
    DecodedDatagram decoded = decodeWsjtxMessage(message);
    ASSERT_EQ(decoded.qsos.size(), 1u) << decoded.error;
    EXPECT_EQ(decoded.qsos[0].field("TIME_OFF"), "052650");
    EXPECT_EQ(decoded.qsos[0].field("TIME_ON"), "062650");

    // Past midnight backwards: 00:26:50 at UTC+01:00 is the day before.
    setU32(message, kTimeOffMilliseconds, (26 * 60 + 50) * 1000);
    decoded = decodeWsjtxMessage(message);
    ASSERT_EQ(decoded.qsos.size(), 1u) << decoded.error;
    EXPECT_EQ(decoded.qsos[0].field("QSO_DATE_OFF"), "20261217");
    EXPECT_EQ(decoded.qsos[0].field("TIME_OFF"), "232650");

    // The local clock of a computer in central Europe in winter.
    const char* oldZone = std::getenv("TZ");
    const std::string saved = oldZone ? oldZone : "";
#ifdef _WIN32
    _putenv_s("TZ", "CET-1");
    _tzset();
#else
    setenv("TZ", "CET-1", 1);
    tzset();
#endif
    message = test::fixture("wsjtx-ft8-qso-logged-schema2.bin");
    message[kTimeOffSpec] = 0;
    decoded = decodeWsjtxMessage(message);
#ifdef _WIN32
    _putenv_s("TZ", saved.c_str());
    _tzset();
#else
    oldZone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
#endif
    ASSERT_EQ(decoded.qsos.size(), 1u) << decoded.error;
    EXPECT_EQ(decoded.qsos[0].field("TIME_OFF"), "052650");
}

// Every prefix of a real message: an error, or (cut where a later version's fields begin) the
// QSO with fewer fields; never a field that the whole message does not hold.
TEST(WsjtxMessage, AMessageCutAnywhereIsAnErrorOrTheQsoWithFewerFields) {
    for (const char* file :
         {"wsjtx-ft8-qso-logged-schema2.bin", "wsjtx-ft4-qso-logged-schema2.bin",
          "wsjtx-q65-qso-logged-schema3.bin", "wsjtx-ft8-logged-adif-schema2.bin",
          "wsjtx-q65-logged-adif-schema3.bin"}) {
        SCOPED_TRACE(file);
        const std::string message = test::fixture(file);
        const DecodedDatagram whole = decodeWsjtxMessage(message);
        ASSERT_EQ(whole.qsos.size(), 1u);
        std::size_t taken = 0;
        for (std::size_t size = 0; size < message.size(); ++size) {
            const DecodedDatagram cut = decodeWsjtxMessage(message.substr(0, size));
            if (cut.qsos.empty()) {
                EXPECT_NE(cut.error, "") << size;
                continue;
            }
            ++taken;
            EXPECT_EQ(cut.error, "");
            for (const AdifField& field : cut.qsos[0].fields) {
                EXPECT_EQ(whole.qsos[0].field(field.name), field.value) << size << field.name;
            }
        }
        // Only at the ends of the optional fields of type 5 (time on, operator, station, grid,
        // exchanges): eight places at most.
        EXPECT_LE(taken, 8u);
    }
}

TEST(WsjtxMessage, BadMessagesAreErrors) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
    };
    const Case cases[] = {
        {"empty", [](std::string& m) { m.clear(); }},
        {"magic cut", [](std::string& m) { m.resize(3); }},
        {"wrong magic", [](std::string& m) { m[0] = '\xac'; }},
        {"wrong magic, short", [](std::string& m) { m = "<CALL:4>"; }},
        {"schema 1", [](std::string& m) { setU32(m, 4, 1); }},
        {"schema 4", [](std::string& m) { setU32(m, 4, 4); }},
        {"id longer than a datagram", [](std::string& m) { setU32(m, kIdLength, 0x7fffffff); }},
        {"id longer than the message", [](std::string& m) { setU32(m, kIdLength, 0xffff); }},
        {"no such day", [](std::string& m) { m[kTimeOffDay + 5] = 0; }},
        {"a day of 25 hours", [](std::string& m) { setU32(m, kTimeOffMilliseconds, 90000000); }},
        {"a time zone", [](std::string& m) { m[kTimeOffSpec] = 3; }},
        {"no such Qt::TimeSpec", [](std::string& m) { m[kTimeOffSpec] = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = test::fixture("wsjtx-ft8-qso-logged-schema2.bin");
        c.change(message);
        const DecodedDatagram decoded = decodeWsjtxMessage(message);
        EXPECT_NE(decoded.error, "");
        EXPECT_TRUE(decoded.qsos.empty());
    }
}

}  // namespace
}  // namespace tarnwick
