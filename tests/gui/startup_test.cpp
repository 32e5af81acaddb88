#include "gui/startup.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>
#include <optional>

#include "config/config_dir.h"
#include "config/configuration.h"
#include "gui/about_dialog.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "gui/server_config_dialog.h"
#include "gui/splash_screen.h"
#include "gui/upload_window.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick::gui;
using namespace tarnwick::test;

class StartupTest : public QObject {
    Q_OBJECT
  private:
    std::optional<ConfigFolder> config_;

    static fs::path configFile() { return tarnwick::configFilePath(tarnwick::configDir()); }

  private slots:
    void init() { config_.emplace(); }
    void cleanup() { config_.reset(); }

    // The bar runs from 0 to 100 in steps of 5 and stays there; no error is shown, and the
    // splash screen is freed at the end.
    void splashScreenAnimatesAndIsFreed() {
        ShownWindows<SplashScreen> splash;
        QList<int> positions;
        QPointer<SplashScreen> shown;
        splash.onShow = [&](SplashScreen& window) {
            shown = &window;
            const auto* bar = control<QProgressBar>(window, "progressBar");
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

    // The labels stay black on a desktop whose text colour is light.
    void splashLabelsAreBlackOnAnyTheme() {
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Button, Qt::darkGray);
        QApplication::setPalette(dark);
        SplashScreen splash;
        QApplication::setPalette(before);
        for (const char* name : {"productNameLabel", "loadingLabel", "copyrightLabel",
                                 "versionLabel", "rightsLabel"}) {
            QCOMPARE(control<QLabel>(splash, name)->palette().color(QPalette::WindowText),
                     QColor(Qt::black));
        }
    }

    // Qt's own texts (dialog buttons, file dialogs) are Polish once its translation is loaded.
    void qtTextsInPolish() {
        QVERIFY(tarnwick::gui::loadQtTranslation());
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Open);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Anuluj"));
        QCOMPARE(box.button(QMessageBox::Open)->text(), QString::fromUtf8("Otwórz"));
    }

    // `Tarnwick FILE.ADI`: the whole run with the file named picks it in the main window.
    void fileArgumentIsPicked() {
        TempDir folder;
        writeBytes(folder / "sp.adi", kSampleAdif);
        const QString startDir = QDir::currentPath();
        QString adifPath;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;  // fires in the splash screen's event handling too, before the windows exist
        poll.callOnTimeout([&] {
            if (const QList<MainWindow*> windows = topLevelWindows<MainWindow>();
                !windows.isEmpty()) {
                adifPath = control<QLineEdit>(*windows.first(), "adifPathEdit")->text();
            }
            if (!adifPath.isEmpty() || waited.elapsed() > 10000) {
                QCoreApplication::quit();
            }
        });
        poll.start(10);
        QCOMPARE(tarnwick::gui::run(qstr(folder / "sp.adi")), 0);
        const QString current = QDir::currentPath();
        QDir::setCurrent(startDir);
        QCOMPARE(adifPath, qstr(folder / "sp.adi"));
        QCOMPARE(current, QDir::fromNativeSeparators(qstr(folder.path())));
    }

    void createsWindowsAndConfigurationFile() {
        QPointer<MainWindow> main;
        QPointer<AboutDialog> about;
        QPointer<UploadWindow> upload;
        QPointer<ServerConfigDialog> serverConfig;
        {
            const Application windows;
            main = windows.mainWindow();
            about = windows.aboutDialog();
            upload = windows.uploadWindow();
            serverConfig = windows.serverConfigDialog();
            QVERIFY(main && about && upload && serverConfig);
            QVERIFY(main->isVisible());
            QVERIFY(!about->isVisible() && !upload->isVisible() && !serverConfig->isVisible());
            QVERIFY(fs::is_regular_file(configFile()));
            for (const std::string& value : tarnwick::loadConfiguration(tarnwick::configDir())) {
                QVERIFY(value.empty());
            }
        }
        // Freed with their owner.
        QVERIFY(!main && !about && !upload && !serverConfig);
    }

    // A folder in the configuration file's place makes its creation fail: the error is shown
    // in the standard error box and start-up goes on.
    void creationErrorIsShownAndStartUpGoesOn() {
        fs::create_directory(configFile());
        ModalWatcher watcher;
        const Application windows;
        QVERIFY(!watcher.boxes().isEmpty());
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("startup_test"));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        QVERIFY(windows.mainWindow() != nullptr && windows.aboutDialog() != nullptr &&
                windows.uploadWindow() != nullptr && windows.serverConfigDialog() != nullptr);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
