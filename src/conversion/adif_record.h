#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/code_memo.h"
#include "conversion/log_formats.h"

namespace tarnwick {

// The text of one ADIF record as LOG creation collects it: each line read followed by one
// blank. A line that holds "<EOH>" (as read, so in capitals only) empties the text, which drops
// the header; a line that holds "<EOR>" in any case completes the record. Tags are matched in
// capitals, so their case in the file does not matter.
//
// A record that begins and ends on one line is not copied: writeLogLine() must then be called
// before the storage of that line changes (before the next read from the file).
class AdifRecord {
  public:
    void clear();
    bool empty() const { return text_.empty() && !inPlace_; }
    // Appends a line; true when the line completes the record.
    bool addLine(std::string_view line);
    // The longest LOG line: a date part of 12 characters, a band part of 5, a mode part of 6
    // and a call sign of 15.
    static constexpr std::size_t kMaxLogLine = 38;
    // Writes the LOG line of the record into `out`, which has room for kMaxLogLine + 2
    // characters (the LOG line and its line break), and returns its length: the date, band, mode
    // and call parts of those fields that the record holds, each field found by the first
    // occurrence of its tag opening. The mode part of a mode group (MFSK, DIGITALVOICE ...) takes
    // the code of its SUBMODE, found alike, when that has one.
    std::size_t writeLogLine(char* out) const;

    // The usual record, taken straight from the bytes read: one line at the start of `bytes`,
    // ended by LF or CR LF within them, holding no other CR and no Ctrl-Z, holding "<EOR>" in
    // any case and not "<EOH>". Writes its LOG line into `out` (as writeLogLine) and its
    // length into `logLength`, and returns the length of the line with its line end; returns 0
    // and writes nothing when the bytes do not begin with such a line (the record is then read
    // line by line with addLine).
    std::size_t takeOneLineRecord(std::string_view bytes, char* out, std::size_t& logLength) const;

  private:
    enum Field { kDate, kBand, kMode, kCall, kFieldCount };
    static constexpr std::size_t kNotFound = std::string::npos;
    using TagPositions = std::array<std::size_t, kFieldCount>;

    // Notes the tag opening of a field at `at` (a "<" with a letter after it; [at, end) is the
    // text that it may take) as standing at `position` in the record text, when it is the
    // first of its field. Returns whether it was.
    static bool noteFieldTag(const char* at, const char* end, std::size_t position,
                             TagPositions& tags);
    // The LOG line of a record text whose tag openings stand at `tags`. A record of one line
    // is read without the blank that follows it in the record text (`oneLine`).
    // The bytes up to `limit` may be read.
    std::size_t writeLogLineOf(std::string_view text, const char* limit, const TagPositions& tags,
                               bool oneLine, char* out) const;

    std::string text_;               // as read; capitals are made where a value is taken
    std::string_view completeLine_;  // a record of one line, in place
    bool inPlace_ = false;
    TagPositions tags_{kNotFound, kNotFound, kNotFound, kNotFound};
    std::size_t tagsFound_ = 0;
    // The mode code of a MODE value as modeCodes_ keeps it: with kHasSubModes added for a mode
    // group, whose SUBMODE may give the code instead.
    static constexpr std::size_t kHasSubModes = 0x100;
    static std::size_t writeModeCodeOfGroup(std::string_view modeValue, char* out);
    // writeSubModeCode of the value of the first SUBMODE in the record text [begin, end), found
    // as the other fields are; 0 (nothing written) when there is none. The bytes up to `limit`
    // may be read.
    std::size_t writeSubModeCodeOf(const char* begin, const char* end, const char* limit,
                                   char* out) const;

    // The codes of the band and mode values met so far.
    mutable CodeMemo bandCodes_{&writeBandCode};
    mutable CodeMemo modeCodes_{&writeModeCodeOfGroup};
    mutable CodeMemo subModeCodes_{&writeSubModeCode};
};

}  // namespace tarnwick
