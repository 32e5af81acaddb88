/*
 * Draws a one-line progress bar on stderr and hands out the factory for it. Setters only store
 * values; show() draws at once, update() redraws when the whole percentage has moved, and close()
 * wipes the line.
 */
#include "cli/terminal_progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#define TARNWICK_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define TARNWICK_ISATTY(fd) isatty(fd)
#endif

namespace tarnwick::cli {

namespace {
constexpr int kBarWidth = 30;

// "Tworzę plik A.TXT [##########--------------------]  33%", redrawn in place whenever the
// filled part or the percentage changes.
class TerminalBar : public ProgressDisplay {
  public:
    void setMaximum(int maximum) override { maximum_ = std::max(maximum, 0); }
    void setCaption(const std::string& captionUtf8) override { caption_ = captionUtf8; }
    void show() override {
        shown_ = true;
        draw();
    }
    // The clamp uses the maximum of the moment, so setMaximum() has to come first: with the
    // initial 100, position 150 would be kept as 100.
    void setPosition(int position) override { position_ = std::clamp(position, 0, maximum_); }
    void update() override {
        if (shown_ && percent() != drawnPercent_) {
            draw();
        }
    }
    void close() override {
        if (shown_) {
            std::fputs("\r\x1b[K", stderr);
            std::fflush(stderr);
            shown_ = false;
        }
    }

  private:
    int percent() const {
        // A zero maximum gives 0 instead of a division by zero, and 100LL keeps the product from
        // overflowing int.
        return maximum_ == 0 ? 0 : static_cast<int>(100LL * position_ / maximum_);
    }

    void draw() {
        drawnPercent_ = percent();
        // Rounds down: 99% gives 2970 / 100 = 29 marks, so the bar is full only at 100%.
        const int filled = drawnPercent_ * kBarWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%\x1b[K", caption_.c_str(),
                     std::string(filled, '#').c_str(), std::string(kBarWidth - filled, '-').c_str(),
                     drawnPercent_);
        std::fflush(stderr);
    }

    std::string caption_;
    int maximum_ = 100;
    int position_ = 0;
    int drawnPercent_ = -1;
    bool shown_ = false;
};
}  // namespace

ProgressFactory terminalProgress() {
    if (!TARNWICK_ISATTY(2)) {
        // An empty factory stands for no display; callers must test it before calling.
        return {};
    }
    return [] { return std::make_unique<TerminalBar>(); };
}

}  // namespace tarnwick::cli
