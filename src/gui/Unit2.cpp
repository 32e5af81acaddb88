#include "gui/Unit2.h"

#include <QCloseEvent>
#include <algorithm>
#include <memory>

#include "gui/window_look.h"
#include "ui_Unit2.h"

TFormPasek* FormPasek = nullptr;

TFormPasek::TFormPasek(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TFormPasek>()) {
    ui_->setupUi(this);
    tarnwick::gui::applyWindowLook(this);
}

TFormPasek::~TFormPasek() = default;

void TFormPasek::setMaximum(int maximum) {
    maximum_ = std::max(maximum, 0);
    // A range of 0..0 would make the bar a busy indicator; an empty bar is what is meant.
    ui_->ProgressBar1->setMaximum(std::max(maximum_, 1));
    position_ = std::min(position_, maximum_);
    drawnWidth_ = -1;
    nextLook_ = 0;
}

void TFormPasek::setPosition(int position) {
    const int clamped = std::clamp(position, 0, maximum_);
    if (clamped < position_) {
        nextLook_ = 0;
    }
    position_ = clamped;
}

int TFormPasek::filledWidth(int position) const {
    if (maximum_ == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<long long>(position) * ui_->ProgressBar1->width() /
                            maximum_);
}

// The smallest position whose filled width is at least `width` (maximum_ + 1 when there is none).
int TFormPasek::firstPositionOfWidth(int width) const {
    const long long barWidth = ui_->ProgressBar1->width();
    if (barWidth <= 0 || width > barWidth) {
        return maximum_ + 1;
    }
    return static_cast<int>((static_cast<long long>(width) * maximum_ + barWidth - 1) / barWidth);
}

void TFormPasek::repaintBar() {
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
    ui_->ProgressBar1->setValue(position_);
}

void TFormPasek::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

// Closing frees the window (once the event loop runs next) instead of hiding it.
void TFormPasek::FormClose(QCloseEvent* event) {
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

namespace tarnwick::gui {

namespace {
// The conversion commands' view of one progress window.
class ProgressWindowDisplay final : public ProgressDisplay {
  public:
    ProgressWindowDisplay() : window_(new TFormPasek) { FormPasek = window_; }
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
        FormPasek = nullptr;
    }

  private:
    TFormPasek* window_;
};
}  // namespace

ProgressFactory progressWindowFactory() {
    return [] { return std::make_unique<ProgressWindowDisplay>(); };
}

}  // namespace tarnwick::gui
