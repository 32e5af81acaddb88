// Writes a realistic ADIF station log to stdout: a header ended by <EOH>, then one record per
// line (CR LF). Call signs spread over all 36 initials with a skew like that of a European
// station's log; a few percent of the records are written in lower case.
//
// The usual shape has 12 to 18 fields a record in the order some logging programs export them,
// those the LOG uses first. With --wide a record has 16 to 25 fields, the contest and award
// fields among them (TIME_ON, TIME_OFF, FREQ, RST_SENT, RST_RCVD, GRIDSQUARE, COUNTRY, DXCC, CQZ,
// ITUZ, STATION_CALLSIGN, OPERATOR, ...), in the alphabetical order other programs export them:
// the fields the LOG uses lie spread among the others, the QSO date past the middle.
//
//   adif_generator QSO_COUNT [SEED] [--wide] > log.adi
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One call sign prefix and its share of the log. Weights are relative and need no fixed sum: SP at
// 120 is drawn twice as often as K at 60.
struct Prefix {
    const char* text;
    int weight;
    // The entity's name, DXCC number, CQ and ITU zones and continent, for the wide records.
    const char* country;
    // The numbers are kept as text because field() writes them unchanged and takes the tag's
    // length from them: zone "5" becomes <CQZ:1>5.
    const char* dxcc;
    const char* cqZone;
    const char* ituZone;
    const char* continent;
};

// Prefixes by how often they fill a log; every initial character occurs.
constexpr Prefix kPrefixes[] = {
    {"SP", 120, "Poland", "269", "15", "28", "EU"},
    {"DL", 110, "Fed. Rep. of Germany", "230", "14", "28", "EU"},
    {"OK", 50, "Czech Republic", "503", "15", "28", "EU"},
    {"OM", 30, "Slovak Republic", "504", "15", "28", "EU"},
    {"UA", 60, "European Russia", "54", "16", "29", "EU"},
    {"UR", 35, "Ukraine", "288", "16", "29", "EU"},
    {"RA", 25, "European Russia", "54", "16", "29", "EU"},
    {"G", 45, "England", "223", "14", "27", "EU"},
    {"F", 40, "France", "227", "14", "27", "EU"},
    {"I", 40, "Italy", "248", "15", "28", "EU"},
    {"EA", 35, "Spain", "281", "14", "37", "EU"},
    {"ON", 20, "Belgium", "209", "14", "27", "EU"},
    {"PA", 25, "Netherlands", "263", "14", "27", "EU"},
    {"HA", 20, "Hungary", "239", "15", "28", "EU"},
    {"YO", 20, "Romania", "275", "20", "28", "EU"},
    {"LZ", 15, "Bulgaria", "212", "20", "28", "EU"},
    {"YU", 12, "Serbia", "296", "15", "28", "EU"},
    {"9A", 15, "Croatia", "497", "15", "28", "EU"},
    {"S5", 12, "Slovenia", "499", "15", "28", "EU"},
    {"OE", 15, "Austria", "206", "15", "28", "EU"},
    {"HB9", 15, "Switzerland", "287", "14", "28", "EU"},
    {"LY", 10, "Lithuania", "146", "15", "29", "EU"},
    {"YL", 8, "Latvia", "145", "15", "29", "EU"},
    {"ES", 8, "Estonia", "52", "15", "29", "EU"},
    {"OH", 15, "Finland", "224", "15", "18", "EU"},
    {"SM", 18, "Sweden", "284", "14", "18", "EU"},
    {"LA", 10, "Norway", "266", "14", "18", "EU"},
    {"OZ", 10, "Denmark", "221", "14", "18", "EU"},
    {"EI", 6, "Ireland", "245", "14", "27", "EU"},
    {"GM", 6, "Scotland", "279", "14", "27", "EU"},
    {"CT", 8, "Portugal", "272", "14", "37", "EU"},
    {"K", 60, "United States of America", "291", "5", "8", "NA"},
    {"W", 55, "United States of America", "291", "4", "7", "NA"},
    {"N", 30, "United States of America", "291", "3", "6", "NA"},
    {"VE", 12, "Canada", "1", "5", "9", "NA"},
    {"JA", 25, "Japan", "339", "25", "45", "AS"},
    {"BY", 6, "China", "318", "24", "44", "AS"},
    {"VK", 6, "Australia", "150", "30", "59", "OC"},
    {"ZL", 4, "New Zealand", "170", "32", "60", "OC"},
    {"ZS", 4, "South Africa", "462", "38", "57", "AF"},
    {"PY", 10, "Brazil", "108", "11", "15", "SA"},
    {"LU", 6, "Argentina", "100", "13", "14", "SA"},
    {"XE", 3, "Mexico", "50", "6", "10", "NA"},
    {"TA", 5, "Asiatic Turkey", "390", "20", "39", "AS"},
    {"4X", 4, "Israel", "336", "20", "39", "AS"},
    {"5B", 3, "Cyprus", "215", "20", "39", "AS"},
    {"A6", 2, "United Arab Emirates", "391", "21", "39", "AS"},
    {"7X", 2, "Algeria", "400", "33", "37", "AF"},
    {"0S", 1, "Poland", "269", "15", "28", "EU"},
    {"1A", 1, "Sov. Mil. Order of Malta", "246", "15", "28", "EU"},
    {"2E", 8, "England", "223", "14", "27", "EU"},
    {"3Z", 4, "Poland", "269", "15", "28", "EU"},
    {"6Y", 1, "Jamaica", "82", "8", "11", "NA"},
    {"8P", 1, "Barbados", "62", "8", "11", "NA"},
    {"QA", 1, "Fed. Rep. of Germany", "230", "14", "28", "EU"},
    {"CQ", 1, "Portugal", "272", "14", "37", "EU"},
    {"V5", 1, "Namibia", "464", "38", "57", "AF"},
    {"MW", 3, "Wales", "294", "14", "27", "EU"},
};

// A band has one fixed frequency, so its QSOs all carry the same FREQ. Weights work as in Prefix:
// 20m at 30 comes up twice as often as 80m at 15.
struct Band {
    const char* name;
    const char* frequency;
    int weight;
};

constexpr Band kBands[] = {
    {"160m", "1.835", 5},    {"80m", "3.760", 15}, {"40m", "7.085", 25},  {"30m", "10.136", 6},
    {"20m", "14.205", 30},   {"17m", "18.120", 6}, {"15m", "21.255", 12}, {"12m", "24.940", 3},
    {"10m", "28.450", 10},   {"6m", "50.150", 4},  {"2m", "144.300", 5},  {"70cm", "432.200", 2},
    {"23cm", "1296.200", 1},
};

// Entries are picked evenly, so repeats act as weights: SSB and CW have 3 chances in 16 each, FT8
// has 2 and the others 1.
constexpr const char* kModes[] = {"SSB",  "SSB",   "SSB", "CW", "CW",   "CW",  "FT8",  "FT8",
                                  "RTTY", "PSK31", "FM",  "AM", "SSTV", "FT4", "JT65", "OLIVIA"};
constexpr const char* kNames[] = {"Jan",  "Piotr",  "Hans", "Marco", "John",  "Ivan",
                                  "Jose", "Pierre", "Yuki", "Anna",  "Karel", "Ole"};
constexpr const char* kQths[] = {"Krakow", "Berlin", "Praha", "Roma", "Boston", "Kyiv",
                                 "Madrid", "Lyon",   "Tokyo", "Wien", "Oslo",   "Riga"};

// Builds a distribution over array positions, where position i has the probability weight / sum of
// weights. A drawn index is valid only for the array it was built from, so kPrefixes and kBands
// each need their own.
template <typename T, std::size_t N>
std::discrete_distribution<std::size_t> weighted(const T (&items)[N]) {
    std::vector<double> weights;
    for (const T& item : items) {
        weights.push_back(item.weight);
    }
    return std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
}

// Appends one ADIF field: "CALL" with "SP9AB" gives "<CALL:5>SP9AB ". The length counts the bytes
// of the value alone; the closing space lies outside it and only separates fields.
void field(std::string& record, std::string_view name, std::string_view value) {
    record += '<';
    record += name;
    record += ':';
    record += std::to_string(value.size());
    record += '>';
    record += value;
    record += ' ';
}

}  // namespace

// Everything random comes from one generator, so the sequence of draws decides the data: adding,
// removing or moving a pick() changes the log that a given seed produces. The same seed can also
// give another log with another standard library, since the distributions are not fixed by the C++
// standard.
int main(int argc, char** argv) {
    bool wide = false;
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--wide") {
            wide = true;
        } else {
            numbers.push_back(argv[i]);
        }
    }
    // --wide may stand anywhere and is not counted here; every other argument is taken as a
    // number, the count first and then the seed.
    if (numbers.empty() || numbers.size() > 2) {
        std::fprintf(stderr, "usage: adif_generator QSO_COUNT [SEED] [--wide] > log.adi\n");
        return 2;
    }
    // Text that is not a number gives 0, and with 0 or a negative count only the header is
    // written.
    const long long count = std::atoll(numbers[0]);
    // The default seed is fixed, so runs without SEED repeat the same draws.
    std::mt19937_64 random(numbers.size() > 1 ? std::strtoull(numbers[1], nullptr, 10) : 20091231);
    auto prefix = weighted(kPrefixes);
    auto band = weighted(kBands);
    // Gives 0 to n - 1; n must not be 0. The remainder's slight bias does not matter for test
    // data.
    auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto digits = [&random](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += static_cast<char>('0' + random() % 10);
        }
        return text;
    };
    auto letters = [&random](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += static_cast<char>('A' + random() % 26);
        }
        return text;
    };

    // These lengths are typed by hand, not computed by field(): "LogBook" has 7 characters, so a
    // changed value needs its number changed too. The header waits in the buffer and goes out with
    // the first block of records.
    std::string out =
        "Log of SP9XYZ exported by a station logging program\r\n"
        "<ADIF_VER:5>3.1.4 <PROGRAMID:7>LogBook <PROGRAMVERSION:5>2.9.1\r\n"
        "<CREATED_TIMESTAMP:15>20261215 051500 <EOH>\r\n";
    std::string record;
    for (long long i = 0; i < count; ++i) {
        record.clear();
        const Band& b = kBands[band(random)];
        const std::string mode = kModes[pick(std::size(kModes))];
        const Prefix& entity = kPrefixes[prefix(random)];
        std::string call = entity.text;
        // Prefix, one digit and one to three letters: SP with digit 4 and pick(3) = 2 gives
        // something like SP4KLM.
        call += digits(1) + letters(1 + static_cast<int>(pick(3)));
        // One call in 40 gets a portable suffix, so readers also meet a slash in CALL.
        if (pick(40) == 0) {
            call += "/P";
        }
        // Years run from 2000 to 2026.
        const int year = 2000 + static_cast<int>(pick(27));
        // The month is 01, 02, 11 or 12 and the day 10 to 27, so the date exists in every year,
        // February included, and has eight digits without padding. For 2013 with "0", 2 and 15 it
        // is 20130215.
        const std::string date = std::to_string(year) + (pick(2) ? "0" : "1") +
                                 std::to_string(1 + pick(2)) + std::to_string(10 + pick(18));
        // Adding 100 and cutting the first digit keeps the leading zero: 7 becomes "107" and then
        // "07". The minutes below are padded in the same way.
        const std::string hour = std::to_string(100 + pick(24)).substr(1);
        const std::string time = hour + std::to_string(100 + pick(60)).substr(1);
        // Voice modes get the two-digit report 59, all others the three-digit 599.
        const bool phone = mode == "SSB" || mode == "FM" || mode == "AM";

        if (wide) {
            // FT4 is written as a submode of MFSK, as the ADIF tables have it.
            const bool ft4 = mode == "FT4";
            // Nothing sorts the record, so a new field must be inserted at its alphabetical place.
            // Sixteen fields are unconditional and nine depend on a draw or on FT4, which makes
            // the 16 to 25.
            field(record, "BAND", b.name);
            field(record, "CALL", call);
            if (pick(4) == 0) field(record, "COMMENT", "tnx fer QSO 73");
            if (pick(2)) field(record, "CONT", entity.continent);
            field(record, "COUNTRY", entity.country);
            field(record, "CQZ", entity.cqZone);
            field(record, "DXCC", entity.dxcc);
            field(record, "FREQ", b.frequency);
            if (pick(2)) field(record, "GRIDSQUARE", letters(2) + digits(2));
            field(record, "ITUZ", entity.ituZone);
            // The choice yields a temporary std::string that lives until field() has copied it, so
            // the string_view parameter stays valid.
            field(record, "MODE", ft4 ? "MFSK" : mode);
            field(record, "MY_GRIDSQUARE", "JO90");
            if (pick(2)) field(record, "NAME", kNames[pick(std::size(kNames))]);
            field(record, "OPERATOR", "SP9XYZ");
            // pick(3) is nonzero two times in three, so no field, "Y" and "N" are equally likely.
            if (pick(3)) field(record, "QSL_RCVD", pick(2) ? "Y" : "N");
            if (pick(3)) field(record, "QSL_SENT", pick(2) ? "Y" : "N");
            field(record, "QSO_DATE", date);
            if (pick(2)) field(record, "QTH", kQths[pick(std::size(kQths))]);
            field(record, "RST_RCVD", phone ? "59" : "599");
            field(record, "RST_SENT", phone ? "59" : "599");
            field(record, "STATION_CALLSIGN", "SP9XYZ");
            if (ft4) field(record, "SUBMODE", "FT4");
            field(record, "TIME_OFF", time + digits(2));
            // Six digits here, four in the usual shape: 0730 becomes 073000. ADIF allows both
            // lengths, so a reader must accept either.
            field(record, "TIME_ON", time + "00");
            if (pick(2)) field(record, "TX_PWR", "100");
        } else {
            // Twelve fields are unconditional in this shape; with the six optional ones below a
            // record reaches 18.
            field(record, "CALL", call);
            field(record, "QSO_DATE", date);
            field(record, "TIME_ON", time);
            field(record, "TIME_OFF", time);
            field(record, "BAND", b.name);
            field(record, "FREQ", b.frequency);
            // Unlike in the wide shape, FT4 stands here as the mode itself, without a SUBMODE.
            field(record, "MODE", mode);
            field(record, "RST_SENT", phone ? "59" : "599");
            field(record, "RST_RCVD", phone ? "59" : "599");
            field(record, "STATION_CALLSIGN", "SP9XYZ");
            field(record, "MY_GRIDSQUARE", "JO90");
            field(record, "TX_PWR", "100");
            // Optional fields: up to six more, as a log holds them for some QSOs only.
            if (pick(2)) field(record, "NAME", kNames[pick(std::size(kNames))]);
            if (pick(2)) field(record, "QTH", kQths[pick(std::size(kQths))]);
            if (pick(2)) field(record, "GRIDSQUARE", letters(2) + digits(2));
            if (pick(3)) field(record, "QSL_SENT", pick(2) ? "Y" : "N");
            if (pick(3)) field(record, "QSL_RCVD", pick(2) ? "Y" : "N");
            if (pick(4) == 0) field(record, "COMMENT", "tnx fer QSO 73");
        }
        // The end mark is added before the lower-casing, so a lower-case record ends in <eor>.
        record += "<EOR>\r\n";
        // One record in 30 is lowered as a whole, tags and values alike: <CALL:5>SP9AB becomes
        // <call:5>sp9ab. The stated lengths still hold, as each letter stays one byte.
        if (pick(30) == 0) {
            for (char& c : record) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
        }
        out += record;
        // Writing in blocks of a little over 1 MiB (1 << 20 bytes) keeps memory use flat however
        // many QSOs are asked for.
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    // Writes what is left since the last full block; for a small log that is everything, header
    // included.
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Data may still sit in the stdio buffer, so a full disk can show up only at this flush, which
    // decides the exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
