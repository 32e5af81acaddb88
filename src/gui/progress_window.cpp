#include "gui/progress_window.h"

#include <QCloseEvent>
#include <algorithm>
#include <memory>

#include "gui/window_look.h"
#include "ui_progress_window.h"

namespace tarnwick::gui {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ProgressWindow>()) {
    ui_->setupUi(this);
    applyWindowLook(this);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setMaximum(int maximum) {
    maximum_ = std::max(maximum, 0);
    // A range of 0..0 would make the bar a busy indicator; an empty bar is what is meant.
    ui_->progressBar->setMaximum(std::max(maximum_, 1));
    position_ = std::min(position_, maximum_);
    drawnWidth_ = -1;
    nextLook_ = 0;
}

void ProgressWindow::setPosition(int position) {
    const int clamped = std::clamp(position, 0, maximum_);
    if (clamped < position_) {
        nextLook_ = 0;
    }
    position_ = clamped;
}

int ProgressWindow::filledWidth(int position) const {
    if (maximum_ == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<long long>(position) * ui_->progressBar->width() /
                            maximum_);
}

// The smallest position whose filled width is at least `width` (maximum_ + 1 when there is none).
int ProgressWindow::firstPositionOfWidth(int width) const {
    const long long barWidth = ui_->progressBar->width();
    if (barWidth <= 0 || width > barWidth) {
        return maximum_ + 1;
    }
    return static_cast<int>((static_cast<long long>(width) * maximum_ + barWidth - 1) / barWidth);
}

void ProgressWindow::repaintBar() {
    const bool end = position_ == 0 || position_ == maximum_;
    if (!end && position_ < nextLook_) {
        return;
    }
    const int width = filledWidth(position_);
    nextLook_ = firstPositionOfWidth(width + 1);
    if (width == drawnWidth_) {
        return;
    }
    // Between its ends the bar is drawn at most once a screen frame: more paints would not be
    // seen, and on a long run they cost more than the work that the bar shows.
    if (!end && drawnWidth_ >= 0 && !sinceDrawn_.hasExpired(kFrameMs)) {
        return;
    }
    sinceDrawn_.start();
    drawnWidth_ = width;
    // QProgressBar draws a new value at once, without the event loop, when it has moved the
    // bar by at least one of the style's chunks (and always at the ends of the range).
    ui_->progressBar->setValue(position_);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

namespace {
// The conversion commands' view of one progress window, which it opens and closes.
class ProgressWindowDisplay final : public ProgressDisplay {
  public:
    ProgressWindowDisplay() : window_(new ProgressWindow) {}
    ~ProgressWindowDisplay() override { close(); }

    void setMaximum(int maximum) override { window_->setMaximum(maximum); }
    void setCaption(const std::string& captionUtf8) override {
        window_->setWindowTitle(QString::fromStdString(captionUtf8));
    }
    void show() override { showDrawn(window_); }
    void setPosition(int position) override { window_->setPosition(position); }
    void update() override { window_->repaintBar(); }
    void close() override {
        if (window_ == nullptr) {
            return;
        }
        window_->close();
        window_ = nullptr;
    }

  private:
    ProgressWindow* window_;
};
}  // namespace

ProgressFactory progressWindowFactory() {
    return [] { return std::make_unique<ProgressWindowDisplay>(); };
}

}  // namespace tarnwick::gui
