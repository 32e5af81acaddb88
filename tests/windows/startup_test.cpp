#include "gui/startup.h"

#include <QtTest>

#include "config/configuration.h"
#include "gui/FTPUnit.h"
#include "gui/Unit1.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/Unit5.h"
#include "modal_helpers.h"
#include "window_probes.h"

class StartupTest : public QObject {
    Q_OBJECT
  private:
    QString configFile() const {
        return QDir(tarnwick::test::executableFolder()).filePath(QStringLiteral("Tarnwick.ini"));
    }
    void removeConfig() {
        QFile::remove(configFile());
        QDir(configFile()).removeRecursively();
    }

  private slots:
    void init() { removeConfig(); }
    void cleanup() {
        tarnwick::gui::destroyWindows();
        removeConfig();
    }

    void splashScreenIsFreedAfterItsAnimation() {
        tarnwick::gui::runSplashScreen();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY(qobject_cast<TSplashScreen*>(window) == nullptr);
        }
    }

    void createsTheWindowsAndTheConfigurationFile() {
        tarnwick::gui::createWindows();
        QVERIFY(FormGlowna != nullptr && FormInfo != nullptr && FormFTP != nullptr &&
                FormKonfFTP != nullptr);
        QVERIFY(FormGlowna->isVisible());
        QVERIFY(!FormInfo->isVisible() && !FormFTP->isVisible() && !FormKonfFTP->isVisible());
        QVERIFY(QFileInfo(configFile()).isFile());
        const tarnwick::ConfigValues values =
            tarnwick::loadConfiguration(tarnwick::test::executableFolder().toStdString());
        for (const std::string& value : values) {
            QVERIFY(value.empty());
        }
        tarnwick::gui::destroyWindows();
        QVERIFY(FormGlowna == nullptr && FormInfo == nullptr && FormFTP == nullptr &&
                FormKonfFTP == nullptr);
    }

    // A folder in the configuration file's place makes its creation fail: the error is shown
    // in the standard error box and start-up goes on.
    void anErrorWhileCreatingIsShownAndStartUpGoesOn() {
        QVERIFY(QDir().mkpath(configFile()));
        tarnwick::test::ModalWatcher watcher;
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
