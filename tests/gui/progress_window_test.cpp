/*
 * Drives the progress window through the display that its factory returns, and reads the results
 * from the Qt window and its bar. Each test starts with openDisplay, which hands over the new
 * window in a QPointer. That pointer owns nothing and turns null when the window is destroyed, so
 * a test can check that closing frees it. The deletion is deferred, so runDeferredDeletes has to
 * run before that check.
 */
#include "gui/progress_window.h"

#include <QPointer>
#include <QProgressBar>
#include <QtTest>

#include "tests/gui/window_test_support.h"

using tarnwick::gui::ProgressWindow;
using tarnwick::test::control;

namespace {

// Counts the paint events that a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on, so the widget still paints as usual.
        return false;
    }
};

void runDeferredDeletes() {
    // A null receiver means the pending deleteLater() events of all objects; processEvents() would
    // not deliver them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QProgressBar* progressBar(const ProgressWindow& window) {
    return control<QProgressBar>(window, "progressBar");
}

// A display from the progress window factory, and in `window` the window that it opened.
std::unique_ptr<tarnwick::ProgressDisplay> openDisplay(QPointer<ProgressWindow>& window) {
    // Windows closed by earlier tests may still await deletion, so the new one is found by
    // comparison with this list.
    const QList<ProgressWindow*> before = tarnwick::test::topLevelWindows<ProgressWindow>();
    auto display = tarnwick::gui::progressWindowFactory()();
    for (ProgressWindow* opened : tarnwick::test::topLevelWindows<ProgressWindow>()) {
        if (!before.contains(opened)) {
            window = opened;
        }
    }
    if (window.isNull()) {
        // Aborts the run, because the tests dereference `window` without a check.
        qFatal("the display opened no progress window");
    }
    return display;
}

}  // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void showsCaptionAndClampsPositions() {
        QPointer<ProgressWindow> window;
        auto display = openDisplay(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("  Pracuję, proszę czekać..."));
        QCOMPARE(window->size(), QSize(299, 35));
        QCOMPARE(progressBar(*window)->geometry(), QRect(16, 8, 265, 16));

        display->setMaximum(40);
        display->setCaption("Tworzę plik A.TXT");
        display->show();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tworzę plik A.TXT"));

        display->setPosition(20);
        display->update();
        QCOMPARE(progressBar(*window)->value(), 20);
        display->setPosition(105);  // above the maximum: a full bar
        display->update();
        QCOMPARE(progressBar(*window)->value(), 40);

        display->close();
        QVERIFY(!window->isVisible());
        runDeferredDeletes();
        QVERIFY(window.isNull());
    }

    void closedBeforeShowingIsFreedToo() {
        QPointer<ProgressWindow> window;
        auto display = openDisplay(window);
        display->setMaximum(3);
        display->close();
        // Here the display goes before the deferred deletion runs, so the window must be freed
        // without it.
        display.reset();
        runDeferredDeletes();
        QVERIFY(window.isNull());
    }

    void millionPositionsPaintOnlyVisibleSteps() {
        QPointer<ProgressWindow> window;
        auto display = openDisplay(window);
        QProgressBar* bar = progressBar(*window);
        display->setMaximum(1'000'000);
        display->show();
        PaintCounter counter(bar);
        for (int position = 1; position <= 1'000'000; ++position) {
            display->setPosition(position);
            display->update();
        }
        QCOMPARE(bar->value(), 1'000'000);
        // At the bar's width of 265 the limit is 530 paints for a million updates. The lower bound
        // is needed because value() alone would pass with a bar that never repainted.
        QVERIFY2(counter.paints > 0 && counter.paints <= 2 * bar->width(),
                 qPrintable(QString::number(counter.paints)));
        display->close();
    }

    // A position below the one drawn last is drawn too (once a frame has passed).
    void aStepBackIsDrawn() {
        QPointer<ProgressWindow> window;
        auto display = openDisplay(window);
        QProgressBar* bar = progressBar(*window);
        display->setMaximum(1000);
        display->show();
        display->setPosition(900);
        display->update();
        QCOMPARE(bar->value(), 900);
        // Runs the event loop for 40 ms, so the step back doesn't fall in the same frame as the
        // 900.
        QTest::qWait(40);
        display->setPosition(100);
        display->update();
        QCOMPARE(bar->value(), 100);
        display->close();
    }

    void anEmptyRangeShowsAnEmptyBar() {
        QPointer<ProgressWindow> window;
        auto display = openDisplay(window);
        QProgressBar* bar = progressBar(*window);
        display->setMaximum(0);
        display->show();
        display->setPosition(7);
        display->update();
        QCOMPARE(bar->value(), 0);
        // QProgressBar turns into a busy indicator when minimum and maximum are both 0, so a
        // maximum of 0 must not reach it unchanged.
        QVERIFY(bar->maximum() > bar->minimum());  // not the busy indicator
        display->close();
    }
};

QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
