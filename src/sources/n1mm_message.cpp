/*
 * Reads an XML contact broadcast into a flat list of names and texts, then turns that list into a
 * ReceivedQso. expat drives three callbacks that share one Message through the user-data pointer,
 * and the depth counted there decides which text is kept. The root's name then picks the kind: a
 * logged contact gets fields, an edit a key and fields, a delete a key and, if its time stamp can
 * be read, fields. A failure comes back as text in `error` with no QSO, while an unrelated root
 * gives neither.
 */
#include "sources/n1mm_message.h"

#include <expat.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sources/adif_bands.h"
#include "sources/adif_modes.h"
#include "sources/ascii_case.h"
#include "sources/messages.h"

namespace tarnwick {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The root element's name and the text of each of its children (names in lower case, the
// first of a name counting).
struct Message {
    std::string root;
    std::vector<std::pair<std::string, std::string>> children;
    // Elements open at the moment: 1 directly inside the root, 2 inside one of its children, more
    // for anything nested deeper.
    int depth = 0;
    std::string text;  // of the child being read

    // Expects the name in lower case, as the children are stored. A missing child and an empty one
    // both give "". The view points into `children`, so it must not outlive the message.
    std::string_view operator[](std::string_view name) const {
        for (const auto& [childName, value] : children) {
            if (childName == name) {
                return trimmed(value);
            }
        }
        return {};
    }
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
    auto& message = *static_cast<Message*>(data);
    if (++message.depth == 1) {
        message.root = asciiLowerCase(name);
    } else if (message.depth == 2) {
        // endElement leaves the text of a repeated child in the buffer, so it is emptied before
        // the next child's text arrives.
        message.text.clear();
    }
}

void XMLCALL endElement(void* data, const XML_Char* name) {
    auto& message = *static_cast<Message*>(data);
    // The depth before the decrement is tested: 2 means that a child of the root is closing.
    // Elements at other depths just lower the count, which keeps it in step with startElement.
    if (message.depth-- == 2) {
        std::string key = asciiLowerCase(name);
        for (const auto& child : message.children) {
            if (child.first == key) {
                return;
            }
        }
        message.children.emplace_back(std::move(key), std::move(message.text));
        message.text.clear();
    }
}

void XMLCALL characters(void* data, const XML_Char* text, int length) {
    auto& message = *static_cast<Message*>(data);
    // expat may hand over one text in several pieces, hence the appending. White space between the
    // children (depth 1) and text nested deeper (3 and up) are left out.
    if (message.depth == 2) {
        message.text.append(text, static_cast<std::size_t>(length));
    }
}

// Lets the unique_ptr in parse free the parser on each way out.
struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// The message, or why it is not well-formed XML.
std::optional<Message> parse(std::string_view bytes, std::string& error) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(
        XML_ParserCreate(nullptr));
    // XML_Parse takes the length as an int, so a longer input is turned down before the cast could
    // change its size.
    if (!parser || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = kN1mmBadXml;
        return std::nullopt;
    }
    Message message;
    // The callbacks write through this pointer, so `message` has to live until XML_Parse returns.
    XML_SetUserData(parser.get(), &message);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.get(), characters);
    // XML_TRUE says that these bytes are the whole document, so an element left open is an error
    // and not a wait for more input.
    if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) !=
        XML_STATUS_OK) {
        error = std::string(kN1mmBadXml) + XML_ErrorString(XML_GetErrorCode(parser.get())) +
                kN1mmBadXmlLine + std::to_string(XML_GetCurrentLineNumber(parser.get()));
        return std::nullopt;
    }
    return message;
}

// N1MM's time stamp "2020-01-17 16:43:38" as ADIF's QSO_DATE and TIME_ON.
std::optional<std::pair<std::string, std::string>> adifTimeOf(std::string_view stamp) {
    // The length is tested first, which makes the fixed positions read here and below exist.
    if (stamp.size() != 19 || stamp[4] != '-' || stamp[7] != '-' ||
        (stamp[10] != ' ' && stamp[10] != 'T') || stamp[13] != ':' || stamp[16] != ':') {
        return std::nullopt;
    }
    std::string date;
    std::string time;
    int parts[6] = {};
    // Where year, month, day, hour, minute and second begin.
    const std::size_t starts[6] = {0, 5, 8, 11, 14, 17};
    for (int i = 0; i < 6; ++i) {
        const std::size_t length = i == 0 ? 4 : 2;
        for (std::size_t j = starts[i]; j < starts[i] + length; ++j) {
            if (stamp[j] < '0' || stamp[j] > '9') {
                return std::nullopt;
            }
            // Each digit goes into a number for the range check and, unchanged, into the text:
            // "2020-01-17 16:43:38" ends as "20200117" and "164338", leading zeros kept.
            parts[i] = parts[i] * 10 + (stamp[j] - '0');
            (i < 3 ? date : time) += stamp[j];
        }
    }
    if (parts[0] < 1900 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31 ||
        parts[3] > 23 || parts[4] > 59 || parts[5] > 59) {
        return std::nullopt;
    }
    return std::pair{date, time};
}

// N1MM's frequencies, in tens of hertz, in hertz; nothing for none, zero or no number.
std::optional<std::uint64_t> hertzOfTens(std::string_view tens) {
    // Twelve digits at most keep the value times ten well within 64 bits. "1402500" becomes
    // 14025000 Hz; a sign or a decimal point gives nothing.
    if (tens.empty() || tens.size() > 12) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : tens) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value == 0 ? std::nullopt : std::optional(value * 10);
}

// Skips empty values, so what the message lacks leaves no field in the record. Name and value are
// copied, since the views may point into the message.
void add(std::vector<AdifField>& fields, std::string_view name, std::string_view value) {
    if (!value.empty()) {
        fields.push_back({std::string(name), std::string(value)});
    }
}

// A contact's record in ADIF's terms.
std::vector<AdifField> recordOf(const Message& message,
                                const std::pair<std::string, std::string>& time) {
    std::vector<AdifField> fields;
    add(fields, "CALL", message["call"]);
    add(fields, "QSO_DATE", time.first);
    add(fields, "TIME_ON", time.second);
    const std::optional<std::uint64_t> transmit = hertzOfTens(message["txfreq"]);
    const std::optional<std::uint64_t> receive = hertzOfTens(message["rxfreq"]);
    // The band the message names comes first; a frequency decides only when that gives none, the
    // transmit one before the receive one.
    std::string_view band = adifBandOfMegahertz(message["band"]);
    if (band.empty() && (transmit || receive)) {
        band = adifBandOfFrequency(transmit ? *transmit : *receive);
    }
    add(fields, "BAND", band);
    if (transmit) {
        add(fields, "FREQ", adifMegahertz(*transmit));
    }
    if (receive) {
        add(fields, "FREQ_RX", adifMegahertz(*receive));
    }
    const AdifMode mode = adifModeOf(message["mode"]);
    add(fields, "MODE", mode.mode);
    add(fields, "SUBMODE", mode.submode);
    add(fields, "RST_SENT", message["snt"]);
    add(fields, "RST_RCVD", message["rcv"]);
    // N1MM sends 0 for a contest of no serial numbers.
    if (message["sntnr"] != "0") {
        add(fields, "STX", message["sntnr"]);
    }
    if (message["rcvnr"] != "0") {
        add(fields, "SRX", message["rcvnr"]);
    }
    add(fields, "GRIDSQUARE", message["gridsquare"]);
    add(fields, "NAME", message["name"]);
    add(fields, "COMMENT", message["comment"]);
    add(fields, "STATION_CALLSIGN", message["mycall"]);
    add(fields, "OPERATOR", message["operator"]);
    // Stores what keyOf will look for: the ID alone when there is one, otherwise contest number
    // and station, which join the date, time and call already in the record.
    if (!message["id"].empty()) {
        add(fields, kN1mmIdField, message["id"]);
    } else {
        add(fields, kN1mmContestField, message["contestnr"]);
        add(fields, kN1mmStationField, message["stationname"]);
    }
    return fields;
}

// How an edit or delete finds its record; nothing when the message does not say.
std::optional<std::vector<AdifField>> keyOf(const Message& message) {
    // The ID is enough by itself, so such an edit or delete needs no readable time stamp or call
    // to be keyed.
    if (!message["id"].empty()) {
        return std::vector<AdifField>{{std::string(kN1mmIdField), std::string(message["id"])}};
    }
    const std::string_view oldStamp = message["oldtimestamp"];
    // After an edit of the time or call, the log still holds the old values, so those are
    // preferred and the present ones fill in when none are sent. An old stamp that is given but
    // unreadable leaves the message without a key.
    const auto time = adifTimeOf(oldStamp.empty() ? message["timestamp"] : oldStamp);
    const std::string_view oldCall = message["oldcall"];
    const std::string_view call = oldCall.empty() ? message["call"] : oldCall;
    if (!time || call.empty()) {
        return std::nullopt;
    }
    // An empty contest number or station stays in the key, so it is compared with the record's
    // value like the other parts.
    return std::vector<AdifField>{
        {"QSO_DATE", time->first},
        {"TIME_ON", time->second},
        {"CALL", std::string(call)},
        {std::string(kN1mmContestField), std::string(message["contestnr"])},
        {std::string(kN1mmStationField), std::string(message["stationname"])},
    };
}

}  // namespace

DecodedDatagram decodeN1mmMessage(std::string_view bytes) {
    DecodedDatagram decoded;
    const std::optional<Message> message = parse(bytes, decoded.error);
    if (!message) {
        return decoded;
    }
    ReceivedQso qso;
    if (message->root == "contactinfo") {
        qso.kind = ReceivedQso::Kind::Logged;
    } else if (message->root == "contactreplace") {
        qso.kind = ReceivedQso::Kind::Replaced;
    } else if (message->root == "contactdelete") {
        qso.kind = ReceivedQso::Kind::Deleted;
    } else {
        // Neither an error nor a QSO: the broadcast was read and holds no contact.
        return decoded;
    }
    const auto time = adifTimeOf((*message)["timestamp"]);
    // The key comes before the check of the time stamp, so an edit with neither ID nor readable
    // time reports the missing key, not the bad time.
    if (qso.kind != ReceivedQso::Kind::Logged) {
        std::optional<std::vector<AdifField>> key = keyOf(*message);
        if (!key) {
            decoded.error = kN1mmNoKey;
            return decoded;
        }
        qso.key = std::move(*key);
    }
    // A delete can go on without fields because its key finds the record; a logged or replaced QSO
    // cannot be written without date and time.
    if (time) {
        qso.fields = recordOf(*message, *time);
    } else if (qso.kind != ReceivedQso::Kind::Deleted) {
        decoded.error = kN1mmBadTimestamp;
        return decoded;
    }
    decoded.qsos.push_back(std::move(qso));
    return decoded;
}

}  // namespace tarnwick
