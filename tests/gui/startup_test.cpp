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
#include "gui/FTPUnit.h"
#include "gui/Unit1.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/Unit5.h"
#include "tests/gui/window_test_support.h"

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
        tarnwick::gui::destroyWindows();
        config_.reset();
    }

    // The bar runs from 0 to 100 in steps of 5 and stays there; no error is shown, and the
    // splash screen is freed at the end.
    void splashScreenAnimatesAndIsFreed() {
        ShownWindows<TSplashScreen> splash;
        QList<int> positions;
        QPointer<TSplashScreen> shown;
        splash.onShow = [&](TSplashScreen& window) {
            shown = &window;
            const auto* bar = control<QProgressBar>(window, "ProgressBar1");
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
        TSplashScreen splash;
        QApplication::setPalette(before);
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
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
        QString edit1;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;  // fires in the splash screen's event handling too, before the windows exist
        poll.callOnTimeout([&] {
            if (FormGlowna != nullptr) {
                edit1 = control<QLineEdit>(*FormGlowna, "Edit1")->text();
            }
            if (!edit1.isEmpty() || waited.elapsed() > 10000) {
                QCoreApplication::quit();
            }
        });
        poll.start(10);
        QCOMPARE(tarnwick::gui::run(qstr(folder / "sp.adi")), 0);
        const QString current = QDir::currentPath();
        QDir::setCurrent(startDir);
        QCOMPARE(edit1, qstr(folder / "sp.adi"));
        QCOMPARE(current, QDir::fromNativeSeparators(qstr(folder.path())));
    }

    void createsWindowsAndConfigurationFile() {
        tarnwick::gui::createWindows();
        QVERIFY(FormGlowna != nullptr && FormInfo != nullptr && FormFTP != nullptr &&
                FormKonfFTP != nullptr);
        QVERIFY(FormGlowna->isVisible());
        QVERIFY(!FormInfo->isVisible() && !FormFTP->isVisible() && !FormKonfFTP->isVisible());
        QVERIFY(fs::is_regular_file(configFile()));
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
        QVERIFY(FormGlowna != nullptr && FormInfo != nullptr && FormFTP != nullptr &&
                FormKonfFTP != nullptr);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
