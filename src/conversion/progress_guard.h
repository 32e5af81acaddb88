#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "conversion/progress.h"

namespace tarnwick {

// One progress display for the length of a run or a pass: created at once, closed on every
// way out (the destructor closes it when the work ends by an error).
class ProgressGuard {
  public:
    explicit ProgressGuard(const ProgressFactory& factory);
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;
    ~ProgressGuard() { close(); }

    void setMaximum(std::int64_t maximum);
    void setCaption(const std::string& caption);
    void show();
    // Sets the position and repaints; positions beyond the range of int are held at its end.
    void step(std::int64_t position);
    void close();

  private:
    std::unique_ptr<ProgressDisplay> display_;
};

}  // namespace tarnwick
