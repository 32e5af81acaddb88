// The whole road through the windows, as a new user takes it: configure station slot 1, pick
// the ADIF file, create and split the LOG file, upload the 36 TXT files with slot 1's values and
// close the upload window, which saves "FTP.log".

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "conversion/log_creation.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "gui/application.h"
#include "gui/main_window.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Answers the next modal window (a long-lived window that a command shows) by running `steps`
// inside its event loop, so that the message boxes and dialogs the steps open are answered by
// the watcher as they come.
void answerWindowWith(ModalWatcher& watcher, std::function<void(QDialog&)> steps) {
    watcher.answerDialog([steps = std::move(steps)](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, steps] { steps(dialog); });
    });
}

}  // namespace

class WholeRoadTest : public QObject {
    Q_OBJECT

  private slots:
    void adifFileToTheWebServer() {
        TempDir remote;
        fs::create_directories(remote.path() / "logs");
        START_SERVER_ON_FTP_PORT(server, remote.path());
        TempDir station;
        const fs::path adif = station.path() / "SP9ZZZ.adi";
        writeBytes(adif, kSampleAdif);
        const fs::path startDir = fs::current_path();
        const ConfigFolder config;  // a new user: no configuration file yet

        const gui::Application windows;
        QVERIFY(windows.mainWindow() != nullptr && windows.uploadWindow() != nullptr &&
                windows.serverConfigDialog() != nullptr);
        const gui::MainWindow& mainWindow = *windows.mainWindow();
        ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) { chooseFile(dialog, qstr(adif)); });

        // The server configuration window: slot 1's server and directory, its ADIF file picked.
        answerWindowWith(watcher, [](QDialog& window) {
            control<QLineEdit>(window, "host1Edit")->setText(QStringLiteral("127.0.0.1"));
            control<QLineEdit>(window, "remoteDir1Edit")->setText(QStringLiteral("/logs"));
            click(window, "pickAdif1Button");
            click(window, "saveButton");
            click(window, "closeButton");
        });
        click(mainWindow, "serverConfigToolButton");

        // The main window: pick the ADIF file, create the LOG file, split it.
        click(mainWindow, "pickAdifButton");
        click(mainWindow, "createLogButton");
        click(mainWindow, "splitLogButton");

        // The upload window: slot 1's entries of the three lists, user name and password.
        answerWindowWith(watcher, [](QDialog& window) {
            for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
                control<QComboBox>(window, list)->setCurrentIndex(0);
            }
            control<QLineEdit>(window, "userEdit")->setText(QStringLiteral("ham"));
            control<QLineEdit>(window, "passwordEdit")->setText(QStringLiteral("secret"));
            click(window, "sendButton");
            click(window, "closeButton");
        });
        click(mainWindow, "uploadButton");

        QStringList texts;
        for (const MessageBoxSeen& box : watcher.boxes()) {
            texts << box.text;
        }
        QCOMPARE(texts,
                 (QStringList{QString::fromUtf8(kConfigSaved), QString::fromUtf8(kLogCreated),
                              QString::fromUtf8(kSplitDone)}));
        QCOMPARE(watcher.captions().size(), 7);  // 3 boxes, 2 file dialogs, 2 windows

        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            QVERIFY2(fs::exists(remote.path() / "logs" / name), name.c_str());
            QCOMPARE(readBytes(remote.path() / "logs" / name), readBytes(station.path() / name));
        }
        QVERIFY(readBytes(remote.path() / "logs" / "S.TXT").find("SP9ABC") != std::string::npos);
        const std::string log = readBytes(station.path() / "FTP.log");
        QCOMPARE(std::count(log.begin(), log.end(), '\n'), 76);

        fs::current_path(startDir);
    }
};

QTEST_MAIN(WholeRoadTest)
#include "whole_road_test.moc"
