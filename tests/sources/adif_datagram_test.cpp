/*
 * Feeds ADIF text to decodeAdifDatagram() and checks the records and the error it returns side by
 * side. A datagram may hold a header, several records and loose text; each complete record with
 * fields becomes a logged QSO without a key. The recorded datagrams are also decoded by the WSJT-X
 * decoder, so the two paths must agree on the same contact. Text that is no record is passed over,
 * while a malformed field is an error unless whole records came before it.
 */
#include "sources/adif_datagram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/wsjtx_message.h"
#include "tests/sources/fixture.h"

namespace tarnwick {
namespace {

using Fields = std::vector<AdifField>;

TEST(AdifDatagram, RecordsAfterAHeaderInAnyCaseWithTypesAndTextBetween) {
    // The second record tests the lengths. "Łukasz" is 7 bytes because Ł takes two in UTF-8, and
    // "a<b>c" is 5, so its inner brackets are value, not a tag. The later comment "two" is dropped
    // because the first one wins.
    const std::string datagram =
        "Exported by a logger\n<adif_ver:5>3.1.4 <programid:4>Test <EOH>\n"
        "<call:5>SP1AB <freq:6:N>14.074 <band:3>20m <mode:3>FT8 <qso_date:8:D>20240101 "
        "<time_on:4>1200 <eor>\n"
        "a note between records\n"
        "<CALL:6>DL2CDE<Band:3>40M<MODE:2>CW<NAME:7>Łukasz<COMMENT:5>a<b>c<Comment:3>two"
        "<QSO_DATE:8>20240102<TIME_ON:6>130000<notes:0><EoR>";
    const DecodedDatagram decoded = decodeAdifDatagram(datagram);
    EXPECT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.qsos.size(), 2u);
    for (const ReceivedQso& qso : decoded.qsos) {
        EXPECT_EQ(qso.kind, ReceivedQso::Kind::Logged);
        // Plain ADIF only announces new contacts, so there is no earlier record for a key to point
        // to.
        EXPECT_TRUE(qso.key.empty());
    }
    // The header's fields do not leak into the first record. Names are put in upper case and type
    // indicators dropped, but values stay as sent: "20m" here, "40M" in the next record.
    EXPECT_EQ(decoded.qsos[0].fields, (Fields{{"CALL", "SP1AB"},
                                              {"FREQ", "14.074"},
                                              {"BAND", "20m"},
                                              {"MODE", "FT8"},
                                              {"QSO_DATE", "20240101"},
                                              {"TIME_ON", "1200"}}));
    // Lengths count bytes; a field named twice counts once; an empty one not at all.
    EXPECT_EQ(decoded.qsos[1].fields, (Fields{{"CALL", "DL2CDE"},
                                              {"BAND", "40M"},
                                              {"MODE", "CW"},
                                              {"NAME", "Łukasz"},
                                              {"COMMENT", "a<b>c"},
                                              {"QSO_DATE", "20240102"},
                                              {"TIME_ON", "130000"}}));
}

// WSJT-X's secondary UDP server sends the record of its "Logged ADIF" message.
TEST(AdifDatagram, WsjtxSecondaryServerSendsTheRecordOfLoggedAdif) {
    for (const std::string mode : {"ft8", "ft4"}) {
        SCOPED_TRACE(mode);
        const DecodedDatagram plain =
            decodeAdifDatagram(test::fixture("wsjtx-" + mode + "-secondary-adif.bin"));
        const DecodedDatagram logged =
            decodeWsjtxMessage(test::fixture("wsjtx-" + mode + "-logged-adif-schema2.bin"));
        ASSERT_EQ(plain.qsos.size(), 1u);
        ASSERT_EQ(logged.qsos.size(), 1u);
        EXPECT_EQ(plain.qsos[0].fields, logged.qsos[0].fields);
        EXPECT_EQ(plain.qsos[0].field("CALL"), mode == "ft8" ? "DL1ABC" : "OK1DEF");
        // field() gives an empty text for a field that is absent, which is what the FT8 record
        // shows; FT4 is named in SUBMODE.
        EXPECT_EQ(plain.qsos[0].field("SUBMODE"), mode == "ft8" ? "" : "FT4");
        // Without a lower bound, two records that both lost most of their fields would still
        // compare equal.
        EXPECT_GE(plain.qsos[0].fields.size(), 14u);
    }
}

TEST(AdifDatagram, TextOfNoWholeRecordIsReadPastUnlessAFieldIsBroken) {
    struct Case {
        // The text sent, the number of records expected and whether an error must be reported. The
        // last case returns its one good record without an error, although a cut-off value follows
        // it.
        const char* text;
        std::size_t qsos;
        bool error;
    };
    const Case cases[] = {
        {"", 0, false},
        {"hello <there>", 0, false},
        {"<EOR>", 0, false},                          // a record of no fields
        {"<CALL:5>SP1AB <MODE:2>CW", 0, false},       // no <EOR> yet
        {"<CALL:50>SP1AB <EOR>", 0, true},            // the value runs past the end
        {"<CALL:x>SP1AB <EOR>", 0, true},             // a length of no number
        {"<CALL:1234567>SP1AB <EOR>", 0, true},       // more than six digits
        {"<CALL:5:Stringy12>SP1AB <EOR>", 0, true},   // a type indicator too long
        {"<CALL:5", 0, true},                         // a tag cut off
        {"<CALL:5>SP1AB <EOR><CALL:6>DL", 1, false},  // whole records before a broken one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DecodedDatagram decoded = decodeAdifDatagram(c.text);
        EXPECT_EQ(decoded.qsos.size(), c.qsos);
        // Compares only whether there is an error, leaving the wording of the message free.
        EXPECT_EQ(!decoded.error.empty(), c.error);
    }
}

}  // namespace
}  // namespace tarnwick
