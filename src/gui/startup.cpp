/*
 * Carries the program from its start to the end of the event loop: translation, splash screen,
 * main windows, then exec(). Neither a missing translation nor a failed splash screen stops the
 * sequence; only a missing main window does, with exit code 1.
 */
#include "gui/startup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QProgressBar>
#include <QThread>
#include <QTranslator>
#include <algorithm>
#include <memory>

#include "base/executable_dir.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "gui/message_boxes.h"
#include "gui/splash_screen.h"
#include "gui/window_look.h"

namespace tarnwick::gui {

namespace {
// 101 steps of 25 ms take 2525 ms. At 5 a step the bar reaches 100 after 20 steps and stays full
// for the other 81.
constexpr int kSplashSteps = 101;
constexpr int kSplashStepPercent = 5;
constexpr int kSplashStepMs = 25;
}  // namespace

bool loadQtTranslation() {
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QString::fromStdString(executableDir().string()),
    };
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_pl"), folder)) {
            // The translator has to outlive this function, so the unique_ptr lets go of it and its
            // parent, the application object, deletes it. When no folder has the file, the
            // unique_ptr frees it.
            return QCoreApplication::installTranslator(translator.release());
        }
    }
    return false;
}

void runSplashScreen() {
    gui::runGuarded(nullptr, [] {
        const auto splash = std::make_unique<SplashScreen>();
        gui::showDrawn(splash.get());
        QProgressBar* bar = splash->progressBar();
        bar->setValue(0);
        for (int step = 0; step < kSplashSteps; ++step) {
            // The bar keeps its maximum: from the 21st step on, each step asks for 105.
            bar->setValue(std::min(bar->value() + kSplashStepPercent, bar->maximum()));
            // Without a running event loop a queued update would not be drawn, so the bar is
            // painted at once.
            bar->repaint();
            QThread::msleep(kSplashStepMs);
        }
        splash->hide();
    });
}

int run(const QString& adifFile) {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/tarnwick64.png")));
    loadQtTranslation();
    runSplashScreen();
    // Lives until run() returns, so the windows last through the event loop.
    const Application windows;
    MainWindow* mainWindow = windows.mainWindow();
    if (mainWindow != nullptr && !adifFile.isEmpty()) {
        mainWindow->pickAdifFile(adifFile);
    }
    return mainWindow != nullptr ? QApplication::exec() : 1;
}

}  // namespace tarnwick::gui
