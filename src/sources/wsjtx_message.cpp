#include "sources/wsjtx_message.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "sources/adif_bands.h"
#include "sources/adif_modes.h"
#include "sources/adif_reader.h"
#include "sources/messages.h"

namespace tarnwick {

namespace {

constexpr std::uint32_t kMagic = 0xadbccbda;
constexpr std::uint32_t kQsoLogged = 5;
constexpr std::uint32_t kLoggedAdif = 12;
// A QByteArray's length that says it is null.
constexpr std::uint32_t kNullLength = 0xffffffff;
// The most a UDP datagram holds: a longer field cannot be.
constexpr std::uint32_t kMaxDatagram = 65507;

// Julian days of 1900-01-01, 9999-12-31 and 1970-01-01.
constexpr std::int64_t kFirstDay = 2415021;
constexpr std::int64_t kLastDay = 5373484;
constexpr std::int64_t kUnixEpochDay = 2440588;
constexpr std::int64_t kSecondsADay = 86400;
// Qt's null QDate and null QTime as QDataStream writes them.
constexpr std::int64_t kNullDay = std::numeric_limits<std::int64_t>::min();
constexpr std::uint32_t kNullTime = 0xffffffff;
// QDateTime's Qt::TimeSpecs.
enum TimeSpec : std::uint8_t { kLocalTime, kUtc, kOffsetFromUtc, kTimeZone };
// The farthest any time zone lies from UTC, with room to spare.
constexpr std::int32_t kMaxOffset = 18 * 3600;

// Reads big-endian values from the bytes; the first failure (bytes missing, a length that
// cannot be) is kept and every later read gives zero or nothing.
class Stream {
  public:
    explicit Stream(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ == bytes_.size(); }
    bool failed() const { return error_ != nullptr; }
    const char* error() const { return error_; }
    void fail(const char* why) {
        if (error_ == nullptr) {
            error_ = why;
        }
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(unsigned_(1)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsigned_(4)); }
    std::uint64_t u64() { return unsigned_(8); }

    // A QByteArray holding UTF-8: nothing when null.
    std::optional<std::string_view> utf8() {
        const std::uint32_t length = u32();
        if (failed() || length == kNullLength) {
            return std::nullopt;
        }
        if (length > kMaxDatagram) {
            fail(kWsjtxImpossibleLength);
            return std::nullopt;
        }
        if (!has(length)) {
            return std::nullopt;
        }
        const std::string_view value = bytes_.substr(pos_, length);
        pos_ += length;
        return value;
    }

  private:
    bool has(std::size_t n) {
        if (failed()) {
            return false;
        }
        if (bytes_.size() - pos_ < n) {
            fail(kWsjtxTruncated);
            return false;
        }
        return true;
    }

    std::uint64_t unsigned_(std::size_t n) {
        if (!has(n)) {
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < n; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes_[pos_ + i]);
        }
        pos_ += n;
        return value;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    const char* error_ = nullptr;
};

// A moment in UTC in ADIF's terms.
struct AdifTime {
    std::string date;  // YYYYMMDD
    std::string time;  // HHMMSS
};

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate civilOfJulianDay(std::int64_t julianDay) {
    const std::int64_t a = julianDay + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    return {100 * b + d - 4800 + m / 10, static_cast<int>(m + 3 - 12 * (m / 10)),
            static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

std::string digits(std::int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

// Seconds since 1970-01-01 00:00 UTC as ADIF's date and time.
AdifTime adifTimeOf(std::int64_t unixSeconds) {
    std::int64_t days = unixSeconds / kSecondsADay;
    std::int64_t second = unixSeconds % kSecondsADay;
    if (second < 0) {
        second += kSecondsADay;
        --days;
    }
    const CivilDate date = civilOfJulianDay(days + kUnixEpochDay);
    return {digits(date.year, 4) + digits(date.month, 2) + digits(date.day, 2),
            digits(second / 3600, 2) + digits(second / 60 % 60, 2) + digits(second % 60, 2)};
}

// A time of this computer's clock (the sender's, which is on this computer or in its shack) in
// seconds since 1970-01-01 00:00 UTC.
std::optional<std::int64_t> unixSecondsOfLocal(std::int64_t julianDay, std::int64_t second) {
    const CivilDate date = civilOfJulianDay(julianDay);
    std::tm local{};
    local.tm_year = static_cast<int>(date.year - 1900);
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = static_cast<int>(second / 3600);
    local.tm_min = static_cast<int>(second / 60 % 60);
    local.tm_sec = static_cast<int>(second % 60);
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(t);
}

// A QDateTime (Qt 5's QDataStream: Julian day, milliseconds since midnight, Qt::TimeSpec, and the
// offset from UTC in seconds for an offset timeSpec) in UTC; nothing for a null one.
std::optional<AdifTime> readDateTime(Stream& in) {
    const auto julianDay = static_cast<std::int64_t>(in.u64());
    const std::uint32_t milliseconds = in.u32();
    const std::uint8_t timeSpec = in.u8();
    std::int32_t offset = 0;
    if (timeSpec == kOffsetFromUtc) {
        offset = static_cast<std::int32_t>(in.u32());
    }
    if (in.failed()) {
        return std::nullopt;
    }
    if (timeSpec == kTimeZone) {
        in.fail(kWsjtxTimeZone);
        return std::nullopt;
    }
    if (julianDay == kNullDay || milliseconds == kNullTime) {
        return std::nullopt;
    }
    if (timeSpec > kTimeZone || julianDay < kFirstDay || julianDay > kLastDay ||
        milliseconds >= kSecondsADay * 1000 || offset < -kMaxOffset || offset > kMaxOffset) {
        in.fail(kWsjtxBadTime);
        return std::nullopt;
    }
    const std::int64_t second = milliseconds / 1000;
    std::int64_t unixSeconds = (julianDay - kUnixEpochDay) * kSecondsADay + second - offset;
    if (timeSpec == kLocalTime) {
        const std::optional<std::int64_t> local = unixSecondsOfLocal(julianDay, second);
        if (!local) {
            in.fail(kWsjtxBadTime);
            return std::nullopt;
        }
        unixSeconds = *local;
    }
    return adifTimeOf(unixSeconds);
}

void add(std::vector<AdifField>& fields, const char* name, std::string_view value) {
    if (!value.empty()) {
        fields.push_back({name, std::string(value)});
    }
}

// A field of the message as sent: none when null.
void addSent(std::vector<AdifField>& fields, const char* name,
             const std::optional<std::string_view>& value) {
    if (value) {
        add(fields, name, *value);
    }
}

// Type 5, after the header. The fields after Name came with later versions of WSJT-X (time
// on, operator, station, exchanges, propagation mode) and JTDX (up to My grid): a message may
// end before any of them, never inside one.
DecodedDatagram decodeQsoLogged(Stream& in) {
    const std::optional<AdifTime> timeOff = readDateTime(in);
    const auto call = in.utf8();
    const auto grid = in.utf8();
    const std::uint64_t frequency = in.u64();
    const auto mode = in.utf8();
    const auto reportSent = in.utf8();
    const auto reportReceived = in.utf8();
    const auto power = in.utf8();
    const auto comment = in.utf8();
    const auto name = in.utf8();
    std::optional<AdifTime> timeOn;
    std::optional<std::string_view> later[6];  // operator, my call, my grid, exchanges, prop
    if (!in.atEnd()) {
        timeOn = readDateTime(in);
        for (auto& field : later) {
            if (in.atEnd() || in.failed()) {
                break;
            }
            field = in.utf8();
        }
    }
    DecodedDatagram decoded;
    if (in.failed()) {
        decoded.error = in.error();
        return decoded;
    }
    if (!timeOn) {
        timeOn = timeOff;
    }
    if (!timeOn) {
        decoded.error = kWsjtxNoTime;
        return decoded;
    }

    std::vector<AdifField> fields;
    addSent(fields, "CALL", call);
    addSent(fields, "GRIDSQUARE", grid);
    if (mode) {
        const AdifMode adif = adifModeOf(*mode);
        add(fields, "MODE", adif.mode);
        add(fields, "SUBMODE", adif.submode);
    }
    addSent(fields, "RST_SENT", reportSent);
    addSent(fields, "RST_RCVD", reportReceived);
    add(fields, "QSO_DATE", timeOn->date);
    add(fields, "TIME_ON", timeOn->time);
    if (timeOff) {
        add(fields, "QSO_DATE_OFF", timeOff->date);
        add(fields, "TIME_OFF", timeOff->time);
    }
    if (frequency != 0) {
        add(fields, "BAND", adifBandOfFrequency(frequency));
        add(fields, "FREQ", adifMegahertz(frequency));
    }
    addSent(fields, "STATION_CALLSIGN", later[1]);
    addSent(fields, "MY_GRIDSQUARE", later[2]);
    addSent(fields, "TX_PWR", power);
    addSent(fields, "COMMENT", comment);
    addSent(fields, "NAME", name);
    addSent(fields, "OPERATOR", later[0]);
    addSent(fields, "STX_STRING", later[3]);
    addSent(fields, "SRX_STRING", later[4]);
    addSent(fields, "PROP_MODE", later[5]);
    decoded.qsos.push_back({ReceivedQso::Kind::Logged, std::move(fields), {}});
    return decoded;
}

// Type 12, after the header: the record (or records) of an ADIF text.
DecodedDatagram decodeLoggedAdif(Stream& in) {
    const auto text = in.utf8();
    DecodedDatagram decoded;
    if (in.failed()) {
        decoded.error = in.error();
        return decoded;
    }
    AdifRecords read = readAdifRecords(text.value_or(std::string_view()));
    if (read.records.empty()) {
        decoded.error = kWsjtxNoAdifRecord;
        return decoded;
    }
    for (std::vector<AdifField>& record : read.records) {
        decoded.qsos.push_back({ReceivedQso::Kind::Logged, std::move(record), {}});
    }
    return decoded;
}

}  // namespace

DecodedDatagram decodeWsjtxMessage(std::string_view bytes) {
    Stream in(bytes);
    if (in.u32() != kMagic && !in.failed()) {
        in.fail(kWsjtxBadMagic);
    }
    const std::uint32_t schema = in.u32();
    const std::uint32_t type = in.u32();
    DecodedDatagram decoded;
    if (!in.failed() && schema != 2 && schema != 3) {
        decoded.error = kWsjtxBadSchema + std::to_string(schema);
        return decoded;
    }
    if (in.failed()) {
        decoded.error = in.error();
        return decoded;
    }
    if (type != kQsoLogged && type != kLoggedAdif) {
        return decoded;
    }
    in.utf8();  // the sender's id ("WSJT-X", "JTDX")
    return type == kQsoLogged ? decodeQsoLogged(in) : decodeLoggedAdif(in);
}

}  // namespace tarnwick
