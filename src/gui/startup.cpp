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
#include "gui/FTPUnit.h"
#include "gui/Unit1.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/Unit5.h"
#include "gui/message_boxes.h"
#include "gui/window_look.h"

namespace tarnwick::gui {

namespace {
constexpr int kSplashSteps = 101;
constexpr int kSplashStepPercent = 5;
constexpr int kSplashStepMs = 25;

template <typename Window>
void createInto(Window*& reference) {
    gui::runGuarded(nullptr, [&reference] { reference = new Window; });
}

template <typename Window>
void destroy(Window*& reference) {
    delete reference;
    reference = nullptr;
}
}  // namespace

bool loadQtTranslation() {
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QString::fromStdString(executableDir().string()),
    };
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_pl"), folder)) {
            return QCoreApplication::installTranslator(translator.release());
        }
    }
    return false;
}

void runSplashScreen() {
    gui::runGuarded(nullptr, [] {
        const auto splash = std::make_unique<TSplashScreen>();
        gui::showDrawn(splash.get());
        QProgressBar* bar = splash->progressBar();
        bar->setValue(0);
        for (int step = 0; step < kSplashSteps; ++step) {
            // The bar keeps its maximum: from the 21st step on, each step asks for 105.
            bar->setValue(std::min(bar->value() + kSplashStepPercent, bar->maximum()));
            bar->repaint();
            QThread::msleep(kSplashStepMs);
        }
        splash->hide();
    });
}

void createWindows() {
    createInto(FormGlowna);
    if (FormGlowna != nullptr) {
        FormGlowna->show();
    }
    createInto(FormInfo);
    createInto(FormFTP);
    createInto(FormKonfFTP);
}

void destroyWindows() {
    destroy(FormKonfFTP);
    destroy(FormFTP);
    destroy(FormInfo);
    destroy(FormGlowna);
}

int run(const QString& adifFile) {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/tarnwick64.png")));
    loadQtTranslation();
    runSplashScreen();
    createWindows();
    if (FormGlowna != nullptr && !adifFile.isEmpty()) {
        FormGlowna->pickAdifFile(adifFile);
    }
    const int exitCode = FormGlowna != nullptr ? QApplication::exec() : 1;
    destroyWindows();
    return exitCode;
}

}  // namespace tarnwick::gui
