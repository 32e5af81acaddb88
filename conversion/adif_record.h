#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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
    // Writes the LOG line of the record into `out`, which has room for kMaxLogLine characters,
    // and returns its length: the date, band, mode and call parts of those fields that the
    // record holds, each field found by the first occurrence of its tag opening.
    std::size_t writeLogLine(char* out) const;

  private:
    enum Field { kDate, kBand, kMode, kCall, kFieldCount };
    static constexpr std::size_t kNotFound = std::string::npos;

    std::string text_;               // as read; capitals are made where a value is taken
    std::string_view completeLine_;  // a record of one line, in place
    bool inPlace_ = false;
    std::array<std::size_t, kFieldCount> tags_{kNotFound, kNotFound, kNotFound, kNotFound};
    std::size_t tagsFound_ = 0;
};

}  // namespace tarnwick
