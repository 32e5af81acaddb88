/*
 * Decodes N1MM's XML broadcasts and checks the ADIF fields, kind and key that come out. The
 * published contact is the base: contact() swaps one element's value, and the tests compare the
 * result with kContactFields. Contacts logged carry no key, while edits and deletes carry one made
 * of the ID or, without an ID, of time, call, contest number and station. Those key values must
 * also be present in the logged record, or a later edit could not find it. Broadcasts of other
 * kinds give neither record nor error, and bad input gives an error and no record.
 */
#include "sources/n1mm_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sources/fixture.h"

namespace tarnwick {
namespace {

using Fields = std::vector<AdifField>;
using Kind = ReceivedQso::Kind;

// The record expected from n1mm-contactinfo.xml. ContactInfoIsALoggedQso compares it as a whole,
// order included; the table test further down looks fields up by name.
const Fields kContactFields = {
    {"CALL", "W1AW"},
    {"QSO_DATE", "20200117"},
    {"TIME_ON", "164338"},
    {"BAND", "80M"},
    {"FREQ", "3.525190"},
    {"FREQ_RX", "3.525190"},
    {"MODE", "CW"},
    {"RST_SENT", "599"},
    {"RST_RCVD", "599"},
    {"STX", "5"},
    {"NAME", "HIRAM"},
    {"STATION_CALLSIGN", "W2XYZ"},
    {"APP_TARNWICK_N1MM_ID", "f9ffac4fcd3e479ca86e137df1338531"},
};

ReceivedQso decodedQso(const std::string& bytes) {
    const DecodedDatagram decoded = decodeN1mmMessage(bytes);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.qsos.size(), 1u);
    // The EXPECT above does not stop the function, so an empty record is returned instead of
    // indexing an empty list.
    return decoded.qsos.empty() ? ReceivedQso{} : decoded.qsos[0];
}

TEST(N1mmMessage, ContactInfoIsALoggedQso) {
    const ReceivedQso qso = decodedQso(test::fixture("n1mm-contactinfo.xml"));
    EXPECT_EQ(qso.kind, Kind::Logged);
    EXPECT_EQ(qso.fields, kContactFields);
    EXPECT_TRUE(qso.key.empty());
}

// A contact as N1MM's units and names give it, one field changed from the published example.
std::string contact(const std::string& element, const std::string& value) {
    std::string xml = test::fixture("n1mm-contactinfo.xml");
    // Both tags must occur in the example exactly as spelled here, without attributes, since a
    // failed find() is not handled. The first occurrence is the one changed.
    const std::size_t open = xml.find("<" + element + ">");
    const std::size_t close = xml.find("</" + element + ">");
    // The 2 stands for the angle brackets of the opening tag: for "band" the value begins 4 + 2 =
    // 6 characters after the tag does.
    const std::size_t start = open + element.size() + 2;
    return xml.replace(start, close - start, value);
}

// Each case changes one element and lists the fields that should differ; the others must stay as
// in the example, so a side effect on an unrelated field is caught.
TEST(N1mmMessage, BandsModesAndFrequenciesInAdifTerms) {
    struct Case {
        std::string element;
        std::string value;
        Fields expected;  // fields of the record that differ from the example's
    };
    // Bands arrive as megahertz and leave as wavelengths. Frequencies arrive in units of 10 Hz, so
    // 1407400 becomes 14.074000 MHz, and 0 means that no FREQ is written. Sidebands and some
    // digital modes are split into MODE and SUBMODE. The empty band is worked out from the
    // example's 3.525190 MHz.
    const Case cases[] = {
        {"band", "14", {{"BAND", "20M"}}},
        {"band", "1.8", {{"BAND", "160M"}}},
        {"band", "50", {{"BAND", "6M"}}},
        {"band", "144", {{"BAND", "2M"}}},
        {"band", "432", {{"BAND", "70CM"}}},
        {"band", "10", {{"BAND", "30M"}}},  // N1MM's names of bands that begin above them
        {"band", "5", {{"BAND", "60M"}}},
        {"band", "", {{"BAND", "80M"}}},  // from the frequency
        {"mode", "USB", {{"MODE", "SSB"}, {"SUBMODE", "USB"}}},
        {"mode", "LSB", {{"MODE", "SSB"}, {"SUBMODE", "LSB"}}},
        {"mode", "FT4", {{"MODE", "MFSK"}, {"SUBMODE", "FT4"}}},
        {"mode", "PSK31", {{"MODE", "PSK"}, {"SUBMODE", "PSK31"}}},
        {"mode", "RTTY", {{"MODE", "RTTY"}}},
        {"mode", "FT8", {{"MODE", "FT8"}}},
        {"txfreq", "1407400", {{"FREQ", "14.074000"}}},
        {"txfreq", "0", {{"FREQ", ""}}},
        {"rcvnr", "17", {{"SRX", "17"}}},
        {"name", " Ł&amp;K ", {{"NAME", "Ł&K"}}},
        {"operator", "SP9XYZ", {{"OPERATOR", "SP9XYZ"}}},
        {"gridsquare", "FN31", {{"GRIDSQUARE", "FN31"}}},
        {"comment", "tnx", {{"COMMENT", "tnx"}}},
        // A re-broadcast of another networked station's QSO is a QSO like any other.
        {"IsOriginal", "False", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element + " " + c.value);
        const ReceivedQso qso = decodedQso(contact(c.element, c.value));
        EXPECT_EQ(qso.kind, Kind::Logged);
        // Goes through the example's fields and skips those the case names as changed.
        for (const AdifField& field : kContactFields) {
            bool changed = false;
            for (const AdifField& expected : c.expected) {
                changed = changed || expected.name == field.name;
            }
            if (!changed) {
                EXPECT_EQ(qso.field(field.name), field.value) << field.name;
            }
        }
        // A separate pass, because a case may expect fields that the example does not have, such
        // as SUBMODE, SRX or OPERATOR.
        for (const AdifField& expected : c.expected) {
            EXPECT_EQ(qso.field(expected.name), expected.value) << expected.name;
        }
    }
}

TEST(N1mmMessage, AReplaceOrDeleteWithAnIdIsKeyedByIt) {
    // With an ID the key is that single field: time and call are left out, so an edit that changes
    // them still finds its record.
    const Fields key = {{"APP_TARNWICK_N1MM_ID", "f9ffac4fcd3e479ca86e137df1338531"}};
    const ReceivedQso replaced = decodedQso(test::fixture("n1mm-contactreplace.xml"));
    EXPECT_EQ(replaced.kind, Kind::Replaced);
    EXPECT_EQ(replaced.key, key);
    EXPECT_EQ(replaced.field("CALL"), "W1AX");
    EXPECT_EQ(replaced.field("RST_SENT"), "579");
    // The replacement carries the ID in its own fields as well, so that a further edit can find
    // the record after it has been rewritten.
    EXPECT_EQ(replaced.field("APP_TARNWICK_N1MM_ID"), "f9ffac4fcd3e479ca86e137df1338531");

    const ReceivedQso deleted = decodedQso(test::fixture("n1mm-contactdelete.xml"));
    EXPECT_EQ(deleted.kind, Kind::Deleted);
    // Only kind and key are checked for a delete, since the key is what picks out the record to
    // remove.
    EXPECT_EQ(deleted.key, key);
}

// An older N1MM sends no ID: its QSOs keep the contest number and station name in their
// records, and an edit or delete finds them by those, the time stamp and the call.
TEST(N1mmMessage, WithoutAnIdTheKeyIsTheTimeCallContestAndStation) {
    // Emptying the ID makes the decoder add the contest number and station to the record; with an
    // ID they are absent, as kContactFields shows.
    const ReceivedQso logged =
        decodedQso(contact("ID", "").replace(0, 0, ""));  // the example, its ID empty
    EXPECT_EQ(logged.field("APP_TARNWICK_N1MM_ID"), "");
    EXPECT_EQ(logged.field("APP_TARNWICK_N1MM_CONTESTNR"), "73");
    EXPECT_EQ(logged.field("APP_TARNWICK_N1MM_STATION"), "CONTEST-PC");

    // The time stamp is split into date and time in the same form as in the record, so the values
    // can be compared directly. The order of the fields is part of the comparison.
    const Fields key = {{"QSO_DATE", "20200117"},
                        {"TIME_ON", "164338"},
                        {"CALL", "W1AW"},
                        {"APP_TARNWICK_N1MM_CONTESTNR", "73"},
                        {"APP_TARNWICK_N1MM_STATION", "CONTEST-PC"}};
    const ReceivedQso replaced = decodedQso(test::fixture("n1mm-contactreplace-without-id.xml"));
    EXPECT_EQ(replaced.kind, Kind::Replaced);
    EXPECT_EQ(replaced.key, key);
    EXPECT_EQ(replaced.field("RST_RCVD"), "589");
    EXPECT_EQ(replaced.field("APP_TARNWICK_N1MM_CONTESTNR"), "73");
    const ReceivedQso deleted = decodedQso(test::fixture("n1mm-contactdelete-without-id.xml"));
    EXPECT_EQ(deleted.kind, Kind::Deleted);
    EXPECT_EQ(deleted.key, key);
    // The record logged holds every value of the key.
    for (const AdifField& field : key) {
        EXPECT_EQ(logged.field(field.name), field.value) << field.name;
    }

    // An edit that changed the call or time names the old ones where N1MM sends them.
    std::string edit = test::fixture("n1mm-contactreplace-without-id.xml");
    // Inserted just before the closing tag, and so behind the record's own time stamp. The search
    // for 16:43:38 below relies on this: it must hit the current time, not the old one.
    edit.insert(edit.find("</contactreplace>"),
                "<oldcall>W1AW</oldcall><oldtimestamp>2020-01-17 16:43:38</oldtimestamp>");
    // The 10 characters are the opening tag (6) and W1AW (4). The bracket in the search text keeps
    // it from matching inside the oldcall element.
    edit.replace(edit.find("<call>W1AW"), 10, "<call>K1AW");
    edit.replace(edit.find("16:43:38"), 8, "16:44:00");
    const ReceivedQso renamed = decodedQso(edit);
    // The key still holds W1AW and 164338, the values the stored record has, while the new record
    // holds K1AW and 164400. A key made from the new values would find nothing.
    EXPECT_EQ(renamed.key, key);
    EXPECT_EQ(renamed.field("CALL"), "K1AW");
    EXPECT_EQ(renamed.field("TIME_ON"), "164400");
}

TEST(N1mmMessage, OtherBroadcastsAreReadPast) {
    // Well-formed XML with another root element. The spot even holds a call sign, but it announces
    // a station heard, not a contact made.
    for (const std::string& xml :
         {test::fixture("n1mm-radioinfo.xml"),
          std::string("<?xml version=\"1.0\"?><AppInfo><app>N1MM</app></AppInfo>"),
          std::string("<spot><action>add</action><dxcall>W1AW</dxcall></spot>")}) {
        const DecodedDatagram decoded = decodeN1mmMessage(xml);
        EXPECT_EQ(decoded.error, "");
        EXPECT_TRUE(decoded.qsos.empty());
    }
}

TEST(N1mmMessage, BadMessagesAreErrors) {
    const std::string info = test::fixture("n1mm-contactinfo.xml");
    // Without an ID the time stamp is needed for the key, so the last case cuts that element out
    // of the delete; the 12 added there is the length of its closing tag.
    const std::string deletion = test::fixture("n1mm-contactdelete-without-id.xml");
    // Covers empty and cut-off text, mismatched tags, a second root, and time stamps that lack a
    // time, have month 13 or use another layout. In the DOCTYPE case each entity repeats the one
    // before: a is 10 characters, b 100, c 1000, and the name would grow into the millions, so the
    // message must be refused, not expanded.
    const std::string cases[] = {
        "",
        "not XML",
        "<contactinfo><call>W1AW</contactinfo>",
        info.substr(0, info.size() / 2),
        info + "<contactinfo/>",  // two roots
        "<!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><contactinfo><name>&g;&g;&g;&g;&g;"
        "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;</name></contactinfo>",
        contact("timestamp", "2020-01-17"),
        contact("timestamp", "2020-13-17 16:43:38"),
        contact("timestamp", "17.01.2020 16:43:38"),
        deletion.substr(0, deletion.find("<timestamp>")) +
            deletion.substr(deletion.find("</timestamp>") + 12),
    };
    for (const std::string& xml : cases) {
        // Traces only the first 80 characters, which keeps a failure readable for the long cases.
        SCOPED_TRACE(xml.substr(0, 80));
        const DecodedDatagram decoded = decodeN1mmMessage(xml);
        EXPECT_NE(decoded.error, "");
        // An error must come with no records, so a caller never stores a contact read from half a
        // message.
        EXPECT_TRUE(decoded.qsos.empty());
    }
}

}  // namespace
}  // namespace tarnwick
