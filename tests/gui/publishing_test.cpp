// Publishing from the main window: "Publikuj" (the station last used, changed files only, the
// status bar), "Publikuj automatycznie" (an appended QSO, a server stopped and started again, a
// refused login), and the search page chosen in the upload window.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "base/file_io.h"
#include "config/config_dir.h"
#include "config/station_choices.h"
#include "conversion/log_formats.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/publish_commands.h"
#include "gui/publish_status.h"
#include "gui/upload_window.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::test;
using tarnwick::gui::MainWindow;
using tarnwick::gui::UploadWindow;

namespace {

constexpr int kTimeoutMs = 30000;

const char* const kNewQso = "<QSO_DATE:8>20090119 <BAND:3>20M <MODE:2>CW <CALL:5>K1ABC <EOR>\r\n";
const char* const kLaterQso = "<QSO_DATE:8>20090120 <BAND:3>40M <MODE:2>CW <CALL:5>W1XYZ <EOR>\r\n";

// A station's server folder and local folder (`folder` in a temporary one, UTF-8), with its
// ADIF file in the local folder.
struct Station {
    TempDir remote;
    TempDir local;
    fs::path dir;
    fs::path adif;

    explicit Station(const std::string& folder = "")
        : dir(local.path() / pathFromUtf8(folder)), adif(dir / "SP9ZZZ.adi") {
        fs::create_directories(remote.path() / "logs");
        fs::create_directories(dir);
        writeBytes(adif, kSampleAdif);
    }
    std::string stored(const std::string& name, const std::string& folder = "logs") const {
        const fs::path file = remote.path() / folder / name;
        return fs::exists(file) ? readBytes(file) : std::string();
    }
};

// Slot `slot` of Tarnwick.ini names the station's server and folders.
void configureSlot(int slot, const Station& station, const std::string& remoteDir = "/logs") {
    ConfigValues values = loadConfiguration(configDir());
    values[slotKeyIndex(SlotRow::Host, slot)] = "127.0.0.1";
    values[slotKeyIndex(SlotRow::RemoteDir, slot)] = remoteDir;
    // In UTF-8, with its separator, as the dialog keeps it on Linux.
    values[slotKeyIndex(SlotRow::LocalDir, slot)] = utf8FromPath(station.dir / "");
    values[slotKeyIndex(SlotRow::AdifPath, slot)] = utf8FromPath(station.adif);
    saveConfiguration(configDir(), values);
}

// As after an upload from the upload window to slot `slot` by `user`.
void useSlot(int slot, const std::string& user) {
    saveStationChoices(configDir(), slot, {.user = user});
    saveLastStation(configDir(), slot);
}

QString statusText(const MainWindow& window) {
    return window.statusBar()->currentMessage();
}

bool published(const MainWindow& window, const QString& files) {
    static const QRegularExpression pattern(
        QStringLiteral("^Opublikowano \\d\\d:\\d\\d:\\d\\d: (.*)$"));
    const QRegularExpressionMatch match = pattern.match(statusText(window));
    return match.hasMatch() && match.captured(1) == files;
}

// Answers the password question with `password`, any other dialog by rejecting it.
void answerPassword(ModalWatcher& watcher, const QString& password) {
    watcher.answerDialog([password](QDialog& dialog) {
        if (auto* question = qobject_cast<QInputDialog*>(&dialog)) {
            question->setTextValue(password);
            question->accept();
        } else {
            dialog.reject();
        }
    });
}

std::unique_ptr<FtpTestServer> serverOnFtpPort(const Station& station, const std::string& user) {
    return startServerOnFtpPort(station.remote.path(), user);
}

#define SKIP_UNLESS_RUNNING(server)                                                            \
    if (!(server)->running()) {                                                                \
        QSKIP(qPrintable(QStringLiteral("the test FTP server could not listen on port %1: %2") \
                             .arg(tarnwick::kFtpPort)                                          \
                             .arg(QString::fromStdString((server)->error()))));                \
    }

}  // namespace

class PublishingTest : public QObject {
    Q_OBJECT

    fs::path savedDir_;

  private slots:
    // Picking the ADIF file makes its folder current; the next test's server starts elsewhere.
    void init() { savedDir_ = fs::current_path(); }
    void cleanup() { fs::current_path(savedDir_); }

    void filesOutOfTakesThePolishPluralForms() {
        const QList<std::pair<int, const char*>> cases = {
            {0, "0 plików z 36"},    {1, "1 plik z 36"},     {2, "2 pliki z 36"},
            {4, "4 pliki z 36"},     {5, "5 plików z 36"},   {12, "12 plików z 36"},
            {14, "14 plików z 36"},  {21, "21 plików z 36"}, {22, "22 pliki z 36"},
            {25, "25 plików z 36"},  {36, "36 plików z 36"}, {104, "104 pliki z 36"},
            {112, "112 plików z 36"}};
        for (const auto& [count, text] : cases) {
            QCOMPARE(gui::filesOutOf(count, 36), QString::fromUtf8(text));
        }
    }

    // What the status bar says of each kind of failure, tried again or not.
    void statusNamesWhatFailed() {
        using Outcome = PublishReport::Outcome;
        using Failure = PublishReport::Failure;
        struct Case {
            Outcome outcome;
            Failure failure;
            const char* error;
            const char* retried;  // at 14:06:10
            const char* once;
        };
        const Case cases[] = {
            {Outcome::UploadFailed, Failure::Connection, "Couldn't connect to server",
             "Brak połączenia, ponowię o 14:06:10",
             "Nie opublikowano: Brak połączenia: Couldn't connect to server"},
            {Outcome::UploadFailed, Failure::Store, "426 Transfer aborted.",
             "Serwer przerwał wysyłanie J.TXT: 426 Transfer aborted., ponowię o 14:06:10",
             "Nie opublikowano: Serwer przerwał wysyłanie J.TXT: 426 Transfer aborted."},
            {Outcome::UploadFailed, Failure::Store, "Failure when sending data to the peer",
             "Serwer przerwał wysyłanie J.TXT: Failure when sending data to the peer, ponowię o "
             "14:06:10",
             "Nie opublikowano: Serwer przerwał wysyłanie J.TXT: Failure when sending data to the "
             "peer"},
            {Outcome::UploadFailed, Failure::Store, "553 Not allowed.",
             "Serwer odrzucił wysyłanie J.TXT: 553 Not allowed., ponowię o 14:06:10",
             "Nie opublikowano: Serwer odrzucił wysyłanie J.TXT: 553 Not allowed."},
            {Outcome::UploadFailed, Failure::DiskFull, "552 Quota exceeded.",
             "Brak miejsca na serwerze na J.TXT: 552 Quota exceeded., ponowię o 14:06:10",
             "Nie opublikowano: Brak miejsca na serwerze na J.TXT: 552 Quota exceeded."},
            {Outcome::UploadFailed, Failure::None, "550 No such directory.",
             "Błąd wysyłki: 550 No such directory., ponowię o 14:06:10",
             "Nie opublikowano: Błąd wysyłki: 550 No such directory."},
            {Outcome::AdifMissing, Failure::None, "Nie ma pliku X.adi",
             "Brak pliku ADIF, ponowię o 14:06:10",
             "Nie opublikowano: Brak pliku ADIF: Nie ma pliku X.adi"},
        };
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime retryAt(now.date(), QTime(14, 6, 10));
        for (const Case& c : cases) {
            PublishReport report;
            report.outcome = c.outcome;
            report.failure = c.failure;
            report.error = c.error;
            if (c.failure == Failure::Store || c.failure == Failure::DiskFull) {
                report.failedFile = "J.TXT";
            }
            QCOMPARE(gui::publishStatusText(report, retryAt, now), QString::fromUtf8(c.retried));
            QCOMPARE(gui::publishStatusText(report, {}, now), QString::fromUtf8(c.once));
        }
    }

    // With no station used yet, "Publikuj" opens the upload window as the publish's first
    // step: closed, it publishes nothing and says nothing; the station confirmed in it with
    // "Publikuj" is published from its own ADIF file and remembered. Opened from the menu
    // afterwards, the window stores the local directory's files as they are.
    void firstPublishGoesThroughTheUploadWindow() {
        const ConfigFolder config;
        Station station;
        configureSlot(2, station);
        const auto server = serverOnFtpPort(station, "first");
        SKIP_UNLESS_RUNNING(server);

        MainWindow window;
        UploadWindow upload;
        window.setDialogs({.upload = &upload});
        auto* send = control<QPushButton>(upload, "sendButton");
        ModalWatcher watcher;
        QStringList captions;
        watcher.answerDialog([&](QDialog& dialog) {
            captions << send->text();
            dialog.reject();
        });
        trigger(window, "publishAction");
        QCOMPARE(captions, QStringList{QStringLiteral("Publikuj")});
        QCOMPARE(send->text(), QString::fromUtf8("Wyślij pliki"));
        QCOMPARE(watcher.boxes().size(), 0);
        QVERIFY(statusText(window).isEmpty());
        QCOMPARE(loadLastStation(configDir()), 0);
        QVERIFY(server->commands().empty());

        // Confirmed: the window stays open with the publish's log until it is closed.
        QTimer closeOnceDone;
        watcher.answerDialog([&](QDialog& dialog) {
            for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
                control<QComboBox>(dialog, list)->setCurrentIndex(1);
            }
            control<QLineEdit>(dialog, "userEdit")->setText(QStringLiteral("first"));
            control<QLineEdit>(dialog, "passwordEdit")->setText(QStringLiteral("secret"));
            send->click();
            QVERIFY(!send->isEnabled());
            connect(&closeOnceDone, &QTimer::timeout, &dialog, [&] {
                if (send->isEnabled()) {
                    closeOnceDone.stop();
                    dialog.reject();
                }
            });
            closeOnceDone.start(20);
        });
        trigger(window, "publishAction");
        QVERIFY(published(window, QStringLiteral("36 plików z 36")));
        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            QCOMPARE(station.stored(name), readBytes(station.local / name));
        }
        QVERIFY(station.stored("S.TXT").find("SP9ABC") != std::string::npos);
        QVERIFY(control<QPlainTextEdit>(upload, "logView")
                    ->toPlainText()
                    .contains(QStringLiteral("KONIEC wysyłania")));
        QCOMPARE(loadLastStation(configDir()), 2);
        QCOMPARE(loadStationChoices(configDir(), 2).user, std::string("first"));
        QCOMPARE(watcher.boxes().size(), 0);

        // Remembered: the next "Publikuj" asks nothing and opens no window.
        const qsizetype seen = watcher.captions().size();
        writeBytes(station.adif, std::string(kSampleAdif) + kNewQso);
        trigger(window, "publishAction");
        QTRY_VERIFY_WITH_TIMEOUT(published(window, QStringLiteral("1 plik z 36")), kTimeoutMs);
        QCOMPARE(watcher.captions().size(), seen);

        // From the menu: "Wyślij pliki" stores every file of the local directory as it stands.
        writeBytes(station.dir / "Z.TXT", "typed by hand\r\n");
        const std::size_t before = server->commands().size();
        watcher.answerDialog([&](QDialog& dialog) {
            captions << send->text();
            send->click();
            dialog.reject();
        });
        trigger(window, "openUploadWindowAction");
        QCOMPARE(captions.last(), QString::fromUtf8("Wyślij pliki"));
        QCOMPARE(station.stored("Z.TXT"), std::string("typed by hand\r\n"));
        const auto commands = server->commands();
        QCOMPARE(std::count_if(commands.begin() + static_cast<long>(before), commands.end(),
                               [](const std::string& c) { return c.starts_with("STOR "); }),
                 36);
        QCOMPARE(watcher.boxes().size(), 0);
    }

    // "Publikuj": the picked ADIF file, the last station's server (not another slot's), the
    // password asked once; a second publish stores the one TXT file that changed.
    void publishStoresTheChangedFilesOfTheLastStation() {
        const ConfigFolder config;
        Station station;
        configureSlot(1, station, "/other");
        configureSlot(3, station);
        useSlot(3, "ham");
        const auto server = serverOnFtpPort(station, "ham");
        SKIP_UNLESS_RUNNING(server);

        MainWindow window;
        window.pickAdifFile(qstr(station.adif));
        ModalWatcher watcher;
        answerPassword(watcher, QStringLiteral("secret"));
        trigger(window, "publishAction");
        // The password, asked once the keyring (none here) has answered.
        QTRY_COMPARE_WITH_TIMEOUT(watcher.captions().size(), 1, kTimeoutMs);
        QVERIFY(!control<QAction>(window, "publishAction")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(published(window, QStringLiteral("36 plików z 36")), kTimeoutMs);
        QVERIFY(control<QAction>(window, "publishAction")->isEnabled());
        // Disabled and enabled again, the action leaves its tool button its picture.
        QVERIFY(!control<QToolButton>(window, "publishToolButton")->icon().isNull());
        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            QCOMPARE(station.stored(name), readBytes(station.local / name));
        }
        for (const char* companion : {"stan.json", "prefiksy.txt"}) {
            QVERIFY2(fs::exists(station.remote.path() / "logs" / companion), companion);
        }
        QVERIFY(!fs::exists(station.remote.path() / "other"));

        writeBytes(station.adif, std::string(kSampleAdif) + kNewQso);
        const std::size_t before = server->commands().size();
        trigger(window, "publishAction");
        QTRY_VERIFY_WITH_TIMEOUT(published(window, QStringLiteral("1 plik z 36")), kTimeoutMs);
        QCOMPARE(watcher.captions().size(), 1);  // no second question
        QVERIFY(station.stored("K.TXT").find("K1ABC") != std::string::npos);
        const auto commands = server->commands();
        const auto stores =
            std::count_if(commands.begin() + static_cast<long>(before), commands.end(),
                          [](const std::string& command) { return command.starts_with("STOR "); });
        QVERIFY2(stores <= 3, qPrintable(QString::number(stores)));  // K.TXT, stan.json, index
        QCOMPARE(watcher.boxes().size(), 0);
    }

    // A local folder with Polish letters in Tarnwick.ini's UTF-8 (which the Windows program reads
    // as well as its own code page).
    void publishFromAFolderWithPolishLetters() {
        const ConfigFolder config;
        Station station("Krótkofalarstwo Łódź");
        configureSlot(1, station);
        useSlot(1, "ham");
        const auto server = serverOnFtpPort(station, "ham");
        SKIP_UNLESS_RUNNING(server);

        MainWindow window;
        window.pickAdifFile(qstr(station.adif));
        ModalWatcher watcher;
        answerPassword(watcher, QStringLiteral("secret"));
        trigger(window, "publishAction");
        QTRY_VERIFY_WITH_TIMEOUT(published(window, QStringLiteral("36 plików z 36")), kTimeoutMs);
        QCOMPARE(station.stored("S.TXT"), readBytes(station.dir / "S.TXT"));
        QVERIFY(fs::exists(station.dir / "stan.json"));
    }

    // "Publikuj automatycznie": publishes at once, again after a QSO is appended; a stopped
    // server is tried again after a pause until it is back; the choice is remembered.
    void automaticPublishingFollowsTheAdifFile() {
        const ConfigFolder config;
        Station station;
        configureSlot(2, station);
        useSlot(2, "auto");
        auto server = serverOnFtpPort(station, "auto");
        SKIP_UNLESS_RUNNING(server);

        MainWindow window;
        UploadWindow upload;
        window.setDialogs({.upload = &upload});
        upload.show();  // its log shows the publishing while it is open
        window.publishing().setWatchTiming({.settle = std::chrono::milliseconds(200),
                                            .firstRetry = std::chrono::milliseconds(300),
                                            .longestRetry = std::chrono::seconds(2)});
        window.pickAdifFile(qstr(station.adif));
        ModalWatcher watcher;
        answerPassword(watcher, QStringLiteral("secret"));
        auto* automatic = control<QAction>(window, "automaticPublishAction");
        automatic->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(window.publishing().automaticRunning(), kTimeoutMs);
        QVERIFY(loadAutomaticPublishing(configDir()));
        QTRY_VERIFY_WITH_TIMEOUT(published(window, QStringLiteral("36 plików z 36")), kTimeoutMs);
        // The connection stays open for the next publish: the log shows the stores, no end.
        QVERIFY(control<QPlainTextEdit>(upload, "logView")
                    ->toPlainText()
                    .contains(QStringLiteral("Wysłany..")));

        writeBytes(station.adif, std::string(kSampleAdif) + kNewQso);
        QTRY_VERIFY_WITH_TIMEOUT(station.stored("K.TXT").find("K1ABC") != std::string::npos,
                                 kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(published(window, QStringLiteral("1 plik z 36")), kTimeoutMs);

        server.reset();
        writeBytes(station.adif, std::string(kSampleAdif) + kNewQso + kLaterQso);
        QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains(QRegularExpression(QStringLiteral(
                                     "^Brak połączenia, ponowię o \\d\\d:\\d\\d:\\d\\d$"))),
                                 kTimeoutMs);
        server = serverOnFtpPort(station, "auto");
        SKIP_UNLESS_RUNNING(server);
        QTRY_VERIFY_WITH_TIMEOUT(station.stored("W.TXT").find("W1XYZ") != std::string::npos,
                                 kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(statusText(window).startsWith(QStringLiteral("Opublikowano")),
                                 kTimeoutMs);
        QCOMPARE(watcher.captions().size(), 1);  // the password, once
        QCOMPARE(watcher.boxes().size(), 0);

        automatic->setChecked(false);
        QVERIFY(!window.publishing().automaticRunning());
        QVERIFY(!loadAutomaticPublishing(configDir()));
    }

    // While publishing goes on automatically, the search page turned on in the upload window
    // goes with the next publish, its title changed with the one after; a station chosen by an
    // upload to it ends the running session and the next publish goes to the new station, with
    // no question (its password was typed for the upload).
    void changedChoicesReachTheRunningPublishing() {
        const ConfigFolder config;
        Station station;
        configureSlot(1, station);
        configureSlot(3, station, "/second");
        fs::create_directories(station.remote.path() / "second");
        useSlot(1, "ham");
        const auto server = serverOnFtpPort(station, "ham");
        SKIP_UNLESS_RUNNING(server);

        MainWindow window;
        UploadWindow upload;
        window.setDialogs({.upload = &upload});
        window.publishing().setWatchTiming({.settle = std::chrono::milliseconds(200),
                                            .firstRetry = std::chrono::milliseconds(300),
                                            .longestRetry = std::chrono::seconds(2)});
        window.pickAdifFile(qstr(station.adif));
        ModalWatcher watcher;
        answerPassword(watcher, QStringLiteral("secret"));
        control<QAction>(window, "automaticPublishAction")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(published(window, QStringLiteral("36 plików z 36")), kTimeoutMs);
        QVERIFY(station.stored("szukaj.html").empty());
        const qsizetype seen = watcher.captions().size();  // the password, unless typed before

        upload.show();
        for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
            control<QComboBox>(upload, list)->setCurrentIndex(0);
        }
        const auto choosePage = [&](const QString& title) {
            watcher.answerDialog([title](QDialog& dialog) {
                control<QCheckBox>(dialog, "sendSearchPageBox")->setChecked(true);
                control<QLineEdit>(dialog, "searchPageTitleEdit")->setText(title);
                dialog.accept();
            });
            click(upload, "searchPageButton");
        };
        const auto appendQso = [&](const char* qso) {
            writeBytes(station.adif, readBytes(station.adif) + qso);
        };
        choosePage(QStringLiteral("Log SP9ZZZ"));
        appendQso(kNewQso);
        QTRY_VERIFY_WITH_TIMEOUT(
            station.stored("szukaj.html").find("Log SP9ZZZ") != std::string::npos, kTimeoutMs);
        choosePage(QStringLiteral("Contest log"));
        appendQso(kLaterQso);
        QTRY_VERIFY_WITH_TIMEOUT(
            station.stored("szukaj.html").find("Contest log") != std::string::npos, kTimeoutMs);
        QVERIFY(window.publishing().automaticRunning());

        // Slot 3, the same server and user, another folder on it.
        for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
            control<QComboBox>(upload, list)->setCurrentIndex(2);
        }
        control<QLineEdit>(upload, "userEdit")->setText(QStringLiteral("ham"));
        control<QLineEdit>(upload, "passwordEdit")->setText(QStringLiteral("secret"));
        click(upload, "sendButton");
        QCOMPARE(loadLastStation(configDir()), 3);
        upload.hide();
        QTRY_VERIFY_WITH_TIMEOUT(!station.stored("stan.json", "second").empty(), kTimeoutMs);
        appendQso("<QSO_DATE:8>20090121 <BAND:3>20M <MODE:2>CW <CALL:5>K2XYZ <EOR>\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(
            station.stored("K.TXT", "second").find("K2XYZ") != std::string::npos, kTimeoutMs);
        QVERIFY(station.stored("K.TXT").find("K2XYZ") == std::string::npos);
        QVERIFY(window.publishing().automaticRunning());
        QCOMPARE(watcher.captions().size(), seen + 2);  // the page twice, no password
        QCOMPARE(watcher.boxes().size(), 0);
        control<QAction>(window, "automaticPublishAction")->setChecked(false);
    }

    // What failed is named in the status bar and the upload log: a store the server broke off
    // or refused names the file and the server's reply; only a connection not made is "Brak
    // połączenia".
    void failuresSayWhatFailed() {
        struct Case {
            const char* fault;  // nullptr: no server
            const char* status;
        };
        const Case cases[] = {
            // The server's 426, or the failed send when the client meets that first; the files
            // before 9.TXT are empty, and a transfer breaks off after its first bytes.
            {"break-stor:tarnwick-upload.tmp",
             "^Serwer przerwał wysyłanie 9\\.TXT: .+, ponowię o \\d\\d:\\d\\d:\\d\\d$"},
            {"refuse-stor:tarnwick-upload.tmp",
             "^Serwer odrzucił wysyłanie 0\\.TXT: 553 Storing tarnwick-upload\\.tmp refused\\., "
             "ponowię o \\d\\d:\\d\\d:\\d\\d$"},
            {nullptr, "^Brak połączenia, ponowię o \\d\\d:\\d\\d:\\d\\d$"},
        };
        for (const Case& c : cases) {
            fs::current_path(savedDir_);  // not the last case's folder, which is gone
            const ConfigFolder config;
            Station station;
            configureSlot(1, station);
            useSlot(1, "ham");
            std::unique_ptr<FtpTestServer> server;
            if (c.fault != nullptr) {
                server = startServerOnFtpPort(station.remote.path(), "ham", {c.fault});
                SKIP_UNLESS_RUNNING(server);
            }

            MainWindow window;
            UploadWindow upload;
            window.setDialogs({.upload = &upload});
            upload.show();
            window.publishing().setWatchTiming({.settle = std::chrono::milliseconds(200),
                                                .firstRetry = std::chrono::seconds(30),
                                                .longestRetry = std::chrono::seconds(30)});
            window.pickAdifFile(qstr(station.adif));
            ModalWatcher watcher;
            answerPassword(watcher, QStringLiteral("secret"));
            control<QAction>(window, "automaticPublishAction")->setChecked(true);
            const QRegularExpression status(QString::fromUtf8(c.status));
            QTRY_VERIFY2_WITH_TIMEOUT(status.match(statusText(window)).hasMatch(),
                                      qPrintable(statusText(window)), kTimeoutMs);
            const QString log = control<QPlainTextEdit>(upload, "logView")->toPlainText();
            QVERIFY2(log.endsWith(statusText(window)), qPrintable(log));
            QCOMPARE(watcher.boxes().size(), 0);
            control<QAction>(window, "automaticPublishAction")->setChecked(false);
        }
    }

    // A refused login ends automatic publishing with a message; the password is asked again.
    void refusedLoginTurnsAutomaticPublishingOff() {
        const ConfigFolder config;
        Station station;
        configureSlot(4, station);
        useSlot(4, "refused");
        const auto server = serverOnFtpPort(station, "refused");
        SKIP_UNLESS_RUNNING(server);

        MainWindow window;
        window.pickAdifFile(qstr(station.adif));
        ModalWatcher watcher;
        answerPassword(watcher, QStringLiteral("wrong"));
        auto* automatic = control<QAction>(window, "automaticPublishAction");
        automatic->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(!automatic->isChecked(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.boxes().size(), 1, kTimeoutMs);
        QVERIFY(watcher.boxes()[0].text.startsWith(
            QString::fromUtf8("Publikowanie automatyczne wyłączone: serwer odrzucił logowanie.")));
        QVERIFY(!window.publishing().automaticRunning());
        QVERIFY(!loadAutomaticPublishing(configDir()));
        QVERIFY(station.stored("S.TXT").empty());

        trigger(window, "publishAction");
        // The password, the box, the password again.
        QTRY_COMPARE_WITH_TIMEOUT(watcher.captions().size(), 3, kTimeoutMs);
    }

    // The search page chosen for slot 1 in the upload window goes with "Wyślij pliki" and with
    // "Publikuj", its companion files too; a QSL address the page may not link to is refused.
    void searchPageChosenInTheUploadWindow() {
        const ConfigFolder config;
        Station station;
        configureSlot(1, station);
        const auto server = serverOnFtpPort(station, "page");
        SKIP_UNLESS_RUNNING(server);
        for (const char initial : kInitials) {
            writeBytes(station.local / txtFileName(initial), "");
        }

        UploadWindow upload;
        upload.show();
        for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
            control<QComboBox>(upload, list)->setCurrentIndex(0);
        }
        ModalWatcher watcher;
        watcher.answerDialog([](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] {
                control<QCheckBox>(dialog, "sendSearchPageBox")->setChecked(true);
                control<QLineEdit>(dialog, "searchPageTitleEdit")
                    ->setText(QStringLiteral("Log SP9ZZZ"));
                auto* qsl = control<QLineEdit>(dialog, "qslAddressEdit");
                qsl->setText(QStringLiteral("javascript:alert(1)"));
                dialog.accept();  // refused: the dialog stays
                qsl->setText(QStringLiteral("mailto:qsl@example.com?subject={CALL}"));
                dialog.accept();
            });
        });
        click(upload, "searchPageButton");
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].text, QString::fromUtf8(gui::kQslAddressRefused));
        const StationChoices chosen = loadStationChoices(configDir(), 1);
        QVERIFY(chosen.searchPage);
        QCOMPARE(chosen.title, std::string("Log SP9ZZZ"));

        control<QLineEdit>(upload, "userEdit")->setText(QStringLiteral("page"));
        control<QLineEdit>(upload, "passwordEdit")->setText(QStringLiteral("secret"));
        click(upload, "sendButton");
        QVERIFY(station.stored("szukaj.html").find("Log SP9ZZZ") != std::string::npos);
        QVERIFY(station.stored("szukaj.html").find("qsl@example.com") != std::string::npos);
        QCOMPARE(loadLastStation(configDir()), 1);
        QCOMPARE(loadStationChoices(configDir(), 1).user, std::string("page"));
        upload.hide();

        // The password typed in the upload window serves for the rest of the run.
        MainWindow window;
        window.pickAdifFile(qstr(station.adif));
        const qsizetype seen = watcher.captions().size();
        trigger(window, "publishAction");
        QTRY_VERIFY_WITH_TIMEOUT(statusText(window).startsWith(QStringLiteral("Opublikowano")),
                                 kTimeoutMs);
        QCOMPARE(watcher.captions().size(), seen);
        for (const char* companion : {"stan.json", "prefiksy.txt"}) {
            QVERIFY2(fs::exists(station.remote.path() / "logs" / companion), companion);
        }
        QVERIFY(station.stored("szukaj.html").find("Log SP9ZZZ") != std::string::npos);
        QVERIFY(station.stored("S.TXT").find("SP9ABC") != std::string::npos);
    }
};

QTEST_MAIN(PublishingTest)
#include "publishing_test.moc"
