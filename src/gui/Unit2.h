#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

#include "conversion/progress.h"

namespace Ui {
class TFormPasek;
}

// The progress window of LOG creation and LOG splitting. A command creates one for each run
// (for each pass when splitting) through progressWindowFactory(); closing it frees it.
class TFormPasek : public QWidget {
    Q_OBJECT
  public:
    explicit TFormPasek(QWidget* parent = nullptr);
    ~TFormPasek() override;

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
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormClose(QCloseEvent* event);
    int filledWidth(int position) const;
    int firstPositionOfWidth(int width) const;

    std::unique_ptr<Ui::TFormPasek> ui_;
    int maximum_ = 100;
    int position_ = 0;
    int drawnWidth_ = -1;
    // Below this position the bar looks as when it was last looked at: a step costs a comparison,
    // not a division and a clock reading.
    int nextLook_ = 0;
    static constexpr qint64 kFrameMs = 16;
    QElapsedTimer sinceDrawn_;  // since the bar was last drawn
};

// The current progress window while a conversion command runs, empty otherwise.
extern TFormPasek* FormPasek;

namespace tarnwick::gui {
// A factory of progress windows for the conversion commands: each display it makes creates a
// TFormPasek owned by the application, held in FormPasek until the command closes it.
ProgressFactory progressWindowFactory();
}  // namespace tarnwick::gui
