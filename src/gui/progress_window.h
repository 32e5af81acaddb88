#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

#include "conversion/progress.h"

namespace Ui {
class ProgressWindow;
}

namespace tarnwick::gui {

// The progress window of LOG creation and LOG splitting. A command opens one for each run (for
// each pass when splitting) through the display that progressWindowFactory() makes; closing it
// frees it.
class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // The bar's maximum; positions are clamped to 0..maximum.
    void setMaximum(int maximum);
    int maximum() const { return maximum_; }
    // Sets the bar's position; nothing is drawn until repaintBar().
    void setPosition(int position);
    // Draws the bar at once, without the event loop, when it has visibly moved since it was
    // last drawn, at most once a screen frame between the ends of the range: a run of a
    // million positions then costs a few dozen paints, not a million.
    void repaintBar();

  protected:
    // Closing frees the window (once the event loop runs next) instead of hiding it.
    void closeEvent(QCloseEvent* event) override;

  private:
    int filledWidth(int position) const;
    int firstPositionOfWidth(int width) const;

    std::unique_ptr<Ui::ProgressWindow> ui_;
    int maximum_ = 100;
    int position_ = 0;
    int drawnWidth_ = -1;
    // Below this position the bar looks as when it was last looked at: a step costs a comparison,
    // not a division and a clock reading.
    int nextLook_ = 0;
    static constexpr qint64 kFrameMs = 16;
    QElapsedTimer sinceDrawn_;  // since the bar was last drawn
};

// A factory of progress displays for the conversion commands: each display opens a progress
// window of its own, a top-level window without a parent, and closes it when the command is
// done with it. Nothing else holds the window.
ProgressFactory progressWindowFactory();

}  // namespace tarnwick::gui
