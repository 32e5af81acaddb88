/*
 * Calls the start-up functions directly and checks what they leave behind: the splash screen's
 * animation, the four windows and the configuration file. The windows are reached through global
 * pointers that createWindows sets and destroyWindows returns to null, so cleanup destroys them
 * after each test before the next one creates its own. Errors during creation are observed through
 * the message boxes that a ModalWatcher records.
 */
#include "gui/startup.h"

#include <QProgressBar>
#include <QtTest>
#include <optional>

#include "config/config_dir.h"
#include "config/configuration.h"
#include "gui/FTPUnit.h"
#include "gui/Unit1.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/Unit5.h"
#include "tests/windows/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick::test;

class StartupTest : public QObject {
    Q_OBJECT
  private:
    std::optional<ConfigFolder> config_;

    static fs::path configFile() { return tarnwick::configFilePath(tarnwick::configDir()); }

  private slots:
    void init() { config_.emplace(); }
    void cleanup() {
        // Also reached when no window was created or the test has already destroyed them, so
        // destroyWindows has to cope with both. The windows go before the configuration folder
        // they were created with.
        tarnwick::gui::destroyWindows();
        config_.reset();
    }

    // The bar runs from 0 to 100 in steps of 5 and stays there; no error is shown, and the
    // splash screen is freed at the end.
    void splashScreenAnimatesAndIsFreed() {
        ShownWindows<TSplashScreen> splash;
        QList<int> positions;
        // A QPointer turns null when its object is deleted, which is how the last check sees that
        // the splash screen was freed.
        QPointer<TSplashScreen> shown;
        splash.onShow = [&](TSplashScreen& window) {
            shown = &window;
            const auto* bar = control<QProgressBar>(window, "ProgressBar1");
            // valueChanged reports changes only, so the starting 0 is recorded by hand. Together
            // with the steps 5, 10 ... 100 that makes 21 entries.
            positions << bar->value();
            QObject::connect(bar, &QProgressBar::valueChanged,
                             [&](int value) { positions << value; });
        };
        ModalWatcher watcher;
        tarnwick::gui::runSplashScreen();

        QCOMPARE(splash.captions.size(), 1);
        QList<int> expected;
        for (int position = 0; position <= 100; position += 5) {
            expected << position;
        }
        QCOMPARE(positions, expected);
        QVERIFY(watcher.captions().isEmpty());
        QVERIFY(shown.isNull());
    }

    void createsWindowsAndConfigurationFile() {
        tarnwick::gui::createWindows();
        QVERIFY(FormGlowna != nullptr && FormInfo != nullptr && FormFTP != nullptr &&
                FormKonfFTP != nullptr);
        QVERIFY(FormGlowna->isVisible());
        QVERIFY(!FormInfo->isVisible() && !FormFTP->isVisible() && !FormKonfFTP->isVisible());
        QVERIFY(fs::is_regular_file(configFile()));
        // A newly created configuration file holds only empty values.
        for (const std::string& value : tarnwick::loadConfiguration(tarnwick::configDir())) {
            QVERIFY(value.empty());
        }
        tarnwick::gui::destroyWindows();
        QVERIFY(FormGlowna == nullptr && FormInfo == nullptr && FormFTP == nullptr &&
                FormKonfFTP == nullptr);
    }

    // A folder in the configuration file's place makes its creation fail: the error is shown
    // in the standard error box and start-up goes on.
    void creationErrorIsShownAndStartUpGoesOn() {
        fs::create_directory(configFile());
        ModalWatcher watcher;
        tarnwick::gui::createWindows();
        QVERIFY(!watcher.boxes().isEmpty());
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("startup_test"));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        // All four windows must exist in spite of the error.
        QVERIFY(FormGlowna != nullptr && FormInfo != nullptr && FormFTP != nullptr &&
                FormKonfFTP != nullptr);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
