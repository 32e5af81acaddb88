// Writes a realistic ADIF station log to stdout: a header ended by <EOH>, then one record per
// line (CR LF) of 12 to 18 fields in the order logging programs export them. Call signs spread
// over all 36 initials with a skew like that of a European station's log; a few percent of the
// records are written in lower case.
//
//   adif_generator QSO_COUNT [SEED] > log.adi
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Prefix {
    const char* text;
    int weight;
};

// Prefixes by how often they fill a log; every initial character occurs.
constexpr Prefix kPrefixes[] = {
    {"SP", 120}, {"DL", 110}, {"OK", 50}, {"OM", 30}, {"UA", 60}, {"UR", 35}, {"RA", 25},
    {"G", 45},   {"F", 40},   {"I", 40},  {"EA", 35}, {"ON", 20}, {"PA", 25}, {"HA", 20},
    {"YO", 20},  {"LZ", 15},  {"YU", 12}, {"9A", 15}, {"S5", 12}, {"OE", 15}, {"HB9", 15},
    {"LY", 10},  {"YL", 8},   {"ES", 8},  {"OH", 15}, {"SM", 18}, {"LA", 10}, {"OZ", 10},
    {"EI", 6},   {"GM", 6},   {"CT", 8},  {"K", 60},  {"W", 55},  {"N", 30},  {"VE", 12},
    {"JA", 25},  {"BY", 6},   {"VK", 6},  {"ZL", 4},  {"ZS", 4},  {"PY", 10}, {"LU", 6},
    {"XE", 3},   {"TA", 5},   {"4X", 4},  {"5B", 3},  {"A6", 2},  {"7X", 2},  {"0S", 1},
    {"1A", 1},   {"2E", 8},   {"3Z", 4},  {"6Y", 1},  {"8P", 1},  {"QA", 1},  {"CQ", 1},
    {"V5", 1},   {"MW", 3},
};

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

constexpr const char* kModes[] = {"SSB",  "SSB",   "SSB", "CW", "CW",   "CW",  "FT8",  "FT8",
                                  "RTTY", "PSK31", "FM",  "AM", "SSTV", "FT4", "JT65", "OLIVIA"};
constexpr const char* kNames[] = {"Jan",  "Piotr",  "Hans", "Marco", "John",  "Ivan",
                                  "Jose", "Pierre", "Yuki", "Anna",  "Karel", "Ole"};
constexpr const char* kQths[] = {"Krakow", "Berlin", "Praha", "Roma", "Boston", "Kyiv",
                                 "Madrid", "Lyon",   "Tokyo", "Wien", "Oslo",   "Riga"};

template <typename T, std::size_t N>
std::discrete_distribution<std::size_t> weighted(const T (&items)[N]) {
    std::vector<double> weights;
    for (const T& item : items) {
        weights.push_back(item.weight);
    }
    return std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
}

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

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: adif_generator QSO_COUNT [SEED] > log.adi\n");
        return 2;
    }
    const long long count = std::atoll(argv[1]);
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20091231);
    auto prefix = weighted(kPrefixes);
    auto band = weighted(kBands);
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

    std::string out =
        "Log of SP9XYZ exported by a station logging program\r\n"
        "<ADIF_VER:5>3.1.4 <PROGRAMID:7>LogBook <PROGRAMVERSION:5>2.9.1\r\n"
        "<CREATED_TIMESTAMP:15>20261215 051500 <EOH>\r\n";
    std::string record;
    for (long long i = 0; i < count; ++i) {
        record.clear();
        const Band& b = kBands[band(random)];
        const std::string mode = kModes[pick(std::size(kModes))];
        std::string call = kPrefixes[prefix(random)].text;
        call += digits(1) + letters(1 + static_cast<int>(pick(3)));
        if (pick(40) == 0) {
            call += "/P";
        }
        const int year = 2000 + static_cast<int>(pick(27));
        const std::string date = std::to_string(year) + (pick(2) ? "0" : "1") +
                                 std::to_string(1 + pick(2)) + std::to_string(10 + pick(18));
        const std::string hour = std::to_string(100 + pick(24)).substr(1);
        const std::string time = hour + std::to_string(100 + pick(60)).substr(1);
        const bool phone = mode == "SSB" || mode == "FM" || mode == "AM";

        field(record, "CALL", call);
        field(record, "QSO_DATE", date);
        field(record, "TIME_ON", time);
        field(record, "TIME_OFF", time);
        field(record, "BAND", b.name);
        field(record, "FREQ", b.frequency);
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
        record += "<EOR>\r\n";
        if (pick(30) == 0) {
            for (char& c : record) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
        }
        out += record;
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
