#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// The text of one ADIF record as LOG creation collects it: each line read, in capitals,
// followed by one blank. A line that holds "<EOH>" (as read, so in capitals only) empties the
// text, which drops the header; a line that holds "<EOR>" in any case completes the record.
class AdifRecord {
  public:
    void clear() { text_.clear(); }
    bool empty() const { return text_.empty(); }
    // Appends a line; true when the line completes the record.
    bool addLine(std::string_view line);
    // The LOG line of the record: the date, band, mode and call parts of those fields that
    // the record holds, each field found by the first occurrence of its tag opening.
    std::string logLine() const;

    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace tarnwick
