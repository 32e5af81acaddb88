/*
 * Passes progress calls on to an optional display, so callers need no checks of their own; after
 * close() the display is gone and further calls do nothing.
 */
#include "conversion/progress_guard.h"

#include <algorithm>
#include <limits>

namespace tarnwick {

namespace {
// Clamps before narrowing: with a 32-bit int, 3000000000 becomes 2147483647 and -5 becomes 0.
int toInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}
}  // namespace

ProgressGuard::ProgressGuard(const ProgressFactory& factory)
    : display_(factory ? factory() : nullptr) {}

void ProgressGuard::setMaximum(std::int64_t maximum) {
    if (display_) {
        display_->setMaximum(toInt(maximum));
    }
}

void ProgressGuard::setCaption(const std::string& caption) {
    if (display_) {
        display_->setCaption(caption);
    }
}

void ProgressGuard::show() {
    if (display_) {
        display_->show();
    }
}

void ProgressGuard::step(std::int64_t position) {
    if (display_) {
        display_->setPosition(toInt(position));
        display_->update();
    }
}

void ProgressGuard::close() {
    if (display_) {
        // Emptying the member first makes a second close(), such as the destructor's, do nothing.
        std::unique_ptr<ProgressDisplay> display = std::move(display_);
        display->close();
    }
}

}  // namespace tarnwick
