// The upload window: choice lists, required fields, an upload to the test FTP server on the FTP
// port, the clearing command and "FTP.log".

#include "gui/upload_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>
#include <set>

#include "base/cp1250.h"
#include "conversion/log_formats.h"
#include "gui/message_boxes.h"
#include "publish/local_directory.h"
#include "publish/upload.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::test;
using tarnwick::gui::UploadWindow;

namespace {

// The order (hosts, remote directories, local directories) must match the order of the rows in
// expectedChoices, because verifyChoices pairs the two lists by index.
QList<QComboBox*> choiceLists(const UploadWindow& window) {
    return {control<QComboBox>(window, "hostCombo"), control<QComboBox>(window, "remoteDirCombo"),
            control<QComboBox>(window, "localDirCombo")};
}

// The entries that the lists must hold for a configuration written by taggedConfiguration:
// the four slots' hosts, remote directories and local directories.
QList<QStringList> expectedChoices(const std::string& tag) {
    // The values come from the same taggedConfiguration that the tests write to the configuration
    // file, so the tag alone decides what a list must show, and text from tag "a" cannot pass for
    // tag "b".
    const ConfigValues values = taggedConfiguration(tag);
    QList<QStringList> lists;
    for (const SlotRow row : {SlotRow::Host, SlotRow::RemoteDir, SlotRow::LocalDir}) {
        QStringList& list = lists.emplace_back();
        // Slots are numbered from 1, so the loop includes kSlotCount. Slot n therefore ends up at
        // list index n - 1.
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            list << QString::fromStdString(values[slotKeyIndex(row, slot)]);
        }
    }
    return lists;
}

// Compares all three lists with the file's values, in slot order and without extra entries, so a
// list filled twice fails here with eight entries instead of four. A failing QCOMPARE leaves only
// this helper. The calling test is marked as failed but runs on to its next statement.
void verifyChoices(const UploadWindow& window, const std::string& tag) {
    const QList<QStringList> expected = expectedChoices(tag);
    const QList<QComboBox*> lists = choiceLists(window);
    for (int i = 0; i < lists.size(); ++i) {
        QCOMPARE(entries(lists[i]), expected[i]);
        // Index -1 means that no entry is selected. QComboBox by itself selects the first item
        // added to an empty list, so a refill has to undo that, or the first slot's value would
        // replace what the user typed.
        QCOMPARE(lists[i]->currentIndex(), -1);
    }
}

// Sets the three lists through their edit text, as typing would, and not by picking an entry. The
// selection stays at -1, which verifyChoices relies on after an upload.
void fillFields(const UploadWindow& window, const QString& host, const QString& remoteDir,
                const QString& localDir, const QString& user, const QString& password) {
    control<QComboBox>(window, "hostCombo")->setEditText(host);
    control<QComboBox>(window, "remoteDirCombo")->setEditText(remoteDir);
    control<QComboBox>(window, "localDirCombo")->setEditText(localDir);
    control<QLineEdit>(window, "userEdit")->setText(user);
    control<QLineEdit>(window, "passwordEdit")->setText(password);
}

// The event texts of the log view's lines, each checked to begin with its time stamp.
QStringList logEvents(const UploadWindow& window) {
    // The hour may have one or two digits and the AM or PM part may be absent, so both 12-hour and
    // 24-hour stamps match.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{1,2}:\\d{2}:\\d{2}( [AP]M)?"));
    QStringList events;
    const QString text = control<QPlainTextEdit>(window, "logView")->toPlainText();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = stamp.match(line);
        if (!match.hasMatch()) {
            events << QStringLiteral("<no time stamp> ") + line;
            continue;
        }
        events << line.mid(match.capturedLength());
    }
    return events;
}

// A plain notice carries the application's title and no icon. The failure boxes checked elsewhere
// in this class have the Critical icon instead.
void verifyPlainNotice(const MessageBoxSeen& box, const char* text) {
    QCOMPARE(box.caption, gui::applicationTitle());
    QCOMPARE(box.text, QString::fromUtf8(text));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
}

}  // namespace

// Qt Test runs each private slot as a test, in the order of declaration, except init and cleanup,
// which it runs before and after every test. The tests share one object and so one config_ and one
// current directory, and these two functions bring both back to a known state.
class UploadWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Tests overwrite the configuration with tag "b" or with values of their own, so tag "a" is
    // written again before each test.
    void init() {
        savedDir_ = fs::current_path();
        writeConfiguration(taggedConfiguration("a"));
    }
    // Runs after a failed test too. Several tests move the process into a temporary directory, and
    // the next one must not start there.
    void cleanup() { fs::current_path(savedDir_); }

    void layoutAsDesigned() {
        UploadWindow window;
        verifyFrame(window, "  Przesyłanie plików tekstowych na serwer", QSize(351, 435));

        auto* tryb = control<QComboBox>(window, "transferModeCombo");
        QCOMPARE(tryb->currentText(), QStringLiteral("1"));
        // The order matters as well as the content: "1" comes first and is the mode selected at
        // the start.
        QCOMPARE(entries(tryb), (QStringList{"1", "0"}));
        // Both the user name and the password are masked, one asterisk for each character, so the
        // three letters of "ham" show as "***".
        for (const char* name : {"userEdit", "passwordEdit"}) {
            auto* box = control<QLineEdit>(window, name);
            box->setText(QStringLiteral("ham"));
            QCOMPARE(box->displayText(), QStringLiteral("***"));
        }
        // isHidden is asked because the window has not been shown: isVisible would be false for
        // every child of it, whatever the button's own state.
        QVERIFY(!control<QPushButton>(window, "clearLocalDirButton")->isHidden());
    }

    // Whatever the platform's order and count of activation events, the lists hold the four
    // slots' values after each activation and nothing after a deactivation, and the typed texts
    // stay.
    void choiceListsFollowActivation() {
        UploadWindow window;
        window.show();
        verifyChoices(window, "a");
        control<QComboBox>(window, "hostCombo")->setEditText(QStringLiteral("typed.example"));

        QEvent activate(QEvent::WindowActivate);
        QEvent deactivate(QEvent::WindowDeactivate);
        // sendEvent delivers the event before it returns, so the lists can be checked at once,
        // without waiting for the window system. The second activation follows with no
        // deactivation between, and must replace the entries, not append to them.
        QApplication::sendEvent(&window, &activate);
        QApplication::sendEvent(&window, &activate);
        verifyChoices(window, "a");

        QApplication::sendEvent(&window, &deactivate);
        for (const QComboBox* list : choiceLists(window)) {
            QCOMPARE(list->count(), 0);
        }
        // The file changes while the lists are empty, so the "b" values can only come from a new
        // read at the next activation.
        writeConfiguration(taggedConfiguration("b"));
        QApplication::sendEvent(&window, &activate);
        verifyChoices(window, "b");
        QCOMPARE(control<QComboBox>(window, "hostCombo")->currentText(),
                 QStringLiteral("typed.example"));
    }

    // A refused upload: the notice, the log holding the start line only, the clearing button
    // untouched, and the lists read afresh after the notice.
    void emptyRequiredFieldIsRefused() {
        UploadWindow window;
        window.show();
        // The button is hidden beforehand because a completed upload shows it. Staying hidden then
        // proves that the refusal did not get that far.
        control<QPushButton>(window, "clearLocalDirButton")->hide();
        writeConfiguration(taggedConfiguration("b"));
        // Each round clears one of the five fields and fills the other four, so every field is
        // shown to be required on its own. No server is started, as the refusal must come before
        // any connection.
        for (int empty = 0; empty < 5; ++empty) {
            QStringList fields{"host", "/logs", "/tmp/", "ham", "secret"};
            fields[empty].clear();
            fillFields(window, fields[0], fields[1], fields[2], fields[3], fields[4]);
            // A new watcher for each round makes the count of one box apply to that round only. It
            // has to exist before the click, because the box is answered while the click is still
            // being handled.
            ModalWatcher watcher;
            click(window, "sendButton");
            QCOMPARE(watcher.boxes().size(), 1);
            verifyPlainNotice(watcher.boxes().first(), kUploadFieldsMissing);
            // The log holds one line in every round, not one more each time, so a new attempt
            // starts with an emptied log.
            QCOMPARE(logEvents(window), QStringList{" Start.."});
            QVERIFY(control<QPushButton>(window, "clearLocalDirButton")->isHidden());
            verifyChoices(window, "b");
        }
    }

    void uploadStoresTheTxtFilesAndLogs76Lines() {
        TempDir remote;
        fs::create_directories(remote.path() / "logs");
        START_SERVER_ON_FTP_PORT(server, remote.path());
        TempDir local;
        // The file for 'Q' is empty and must still be sent and logged like the others. The rest
        // hold their own initial, such as "SP1ABC A" for 'A', so files swapped on the way would be
        // noticed.
        for (const char initial : kInitials) {
            writeBytes(local / txtFileName(initial),
                       initial == 'Q' ? "" : std::string("SP1ABC ") + initial + "\r\n");
        }

        UploadWindow window;
        window.show();
        control<QPushButton>(window, "clearLocalDirButton")->hide();
        fillFields(window, "127.0.0.1", "/logs", qstr(local.path()) + "/", "ham", "secret");
        ModalWatcher watcher;
        click(window, "sendButton");

        // A successful upload reports through the log alone and opens no message box.
        QCOMPARE(watcher.boxes().size(), 0);
        // Two opening lines, two for each of the 36 files and two closing lines give 2 + 72 + 2 =
        // 76. The files must go out in the order of kInitials.
        QStringList expected{" Start..", " Zmiana katalogu na /logs"};
        for (const char initial : kInitials) {
            expected << QStringLiteral(" Wysyłam plik.. \"%1\"")
                            .arg(QString::fromStdString(txtFileName(initial)))
                     << QStringLiteral(" Wysłany..");
        }
        expected << " KONIEC wysyłania.."
                 << " ROZŁĄCZONY.. !!";
        QCOMPARE(logEvents(window), expected);
        for (const char initial : kInitials) {
            const std::string name = txtFileName(initial);
            QCOMPARE(readBytes(remote.path() / "logs" / name), readBytes(local / name));
        }
        const auto commands = server->commands();
        // Every transfer needs a data connection of its own, which the client opens with PASV or
        // EPSV, whichever it prefers, so only the sum is fixed. A total of 36 also means that no
        // directory listing was requested, since that would take one more.
        QVERIFY(std::count(commands.begin(), commands.end(), "PASV") +
                    std::count(commands.begin(), commands.end(), "EPSV") ==
                36);
        QVERIFY(!control<QPushButton>(window, "clearLocalDirButton")->isHidden());
        verifyChoices(window, "a");

        // "Zamknij" saves the 76 lines, each ending in CR LF, in Windows-1250, and closes.
        fs::current_path(local.path());
        // The view's text has no line break after its last line. Its 75 inner breaks become CR LF
        // and one more is added at the end, which gives the 76 counted below.
        const QString text = control<QPlainTextEdit>(window, "logView")->toPlainText();
        click(window, "closeButton");
        QVERIFY(!window.isVisible());
        const std::string saved = readBytes(local.path() / kUploadLogFileName);
        QCOMPARE(saved, utf8ToCp1250(QString(text).replace("\n", "\r\n").toStdString()) + "\r\n");
        QCOMPARE(std::count(saved.begin(), saved.end(), '\n'), 76);
        // Byte B3 is "ł" in Windows-1250. The literal is split after it because a hexadecimal
        // escape takes in every hex digit that follows, and the "a" of "any" is one. The same
        // holds for the "C" after A3 A5 ("ŁĄ") below.
        QVERIFY(saved.find(" Wys\xB3"
                           "any..\r\n") != std::string::npos);
        QVERIFY(
            saved.ends_with(" ROZ\xA3\xA5"
                            "CZONY.. !!\r\n"));
    }

    // A remote directory chosen from the list goes to the server as the bytes the file holds
    // (here Windows-1250), a typed user name as UTF-8; the log shows the directory decoded, and
    // "FTP.log" holds it in Windows-1250.
    void settingsReachTheServerAsTheirBytes() {
#ifdef _WIN32
        QSKIP(
            "the test FTP server runs on the build machine, which names the folder by other "
            "bytes than Wine's Windows-1250 name of it");
#endif
        // "Łódź" in Windows-1250. The "d" is written as 64 because a plain "d" would be read as
        // part of the escape before it.
        const std::string lodz1250 = "\xA3\xF3\x64\x9F";
        TempDir remote;
        fs::create_directories(remote.path() / lodz1250);
        START_SERVER_ON_FTP_PORT(server, remote.path(), "h\xC4\x85m");
        TempDir local;
        for (const char initial : kInitials) {
            writeBytes(local / txtFileName(initial), "");
        }
        ConfigValues values = taggedConfiguration("a");
        // Slots 2 and 3 show alike; the one picked counts.
        values[slotKeyIndex(SlotRow::RemoteDir, 2)] = "/\xC5\x81\xC3\xB3\x64\xC5\xBA";
        // Slot 2 holds the UTF-8 bytes and slot 3 the Windows-1250 bytes, and both are displayed
        // as "/Łódź". The displayed text alone therefore cannot tell which bytes to send.
        values[slotKeyIndex(SlotRow::RemoteDir, 3)] = "/" + lodz1250;
        writeConfiguration(values);

        UploadWindow window;
        window.show();
        fillFields(window, "127.0.0.1", "", qstr(local.path()) + "/", "hąm", "secret");
        QComboBox* remoteDir = control<QComboBox>(window, "remoteDirCombo");
        // Index 2 is slot 3. setCurrentIndex does not emit activated, which Qt sends only for a
        // choice by the user, so the test emits it to stand for the pick.
        remoteDir->setCurrentIndex(2);
        emit remoteDir->activated(2);
        QCOMPARE(remoteDir->currentText(), QStringLiteral("/Łódź"));
        ModalWatcher watcher;
        click(window, "sendButton");

        QCOMPARE(watcher.boxes().size(), 0);
        // value(1) gives an empty string if the log is too short, so the test fails on the
        // comparison instead of reading past the end.
        QCOMPARE(logEvents(window).value(1), QStringLiteral(" Zmiana katalogu na /Łódź"));
        const auto commands = server->commands();
        QVERIFY(std::count(commands.begin(), commands.end(), "USER h\xC4\x85m") == 1);
        // The count of exactly one shows that the file's own bytes were sent the first time, with
        // no attempt in the UTF-8 spelling before or after.
        QVERIFY(std::count(commands.begin(), commands.end(), "CWD /" + lodz1250) == 1);
        QVERIFY(fs::exists(remote.path() / lodz1250 / "Z.TXT"));

        fs::current_path(local.path());
        click(window, "closeButton");
        QVERIFY(readBytes(local.path() / kUploadLogFileName)
                    .find(" Zmiana katalogu na /" + lodz1250 + "\r\n") != std::string::npos);
    }

    // The missing-files notice: the connection is closed after it, and the lists hold four
    // entries each, read afresh, not eight.
    void missingTxtFilesAreReported() {
        TempDir remote;
        fs::create_directories(remote.path() / "logs");
        START_SERVER_ON_FTP_PORT(server, remote.path());
        TempDir local;

        UploadWindow window;
        window.show();
        writeConfiguration(taggedConfiguration("b"));
        fillFields(window, "127.0.0.1", "/logs", qstr(local.path()) + "/", "ham", "secret");
        ModalWatcher watcher;
        click(window, "sendButton");

        QCOMPARE(watcher.boxes().size(), 1);
        verifyPlainNotice(watcher.boxes().first(), kNoTxtFilesToUpload);
        // The local directory is empty, yet the log shows the change of remote directory: the
        // files are looked for only once the connection stands, so the closing lines must follow
        // as well.
        QCOMPARE(logEvents(window), (QStringList{" Start..", " Zmiana katalogu na /logs",
                                                 " KONIEC wysyłania..", " ROZŁĄCZONY.. !!"}));
        verifyChoices(window, "b");
        QVERIFY(fs::is_empty(remote.path() / "logs"));
    }

    void clearingCommand() {
        TempDir local;
        fs::create_directories(local.path() / "archiwum");
        for (const char* name : {"0.TXT", "SP1ABC.LOG", "SP1ABC.adi", "FTP.log", ".ukryty",
                                 "archiwum/Z.TXT", "tylko_do_odczytu.TXT"}) {
            writeBytes(local.path() / name, "x");
        }
        // The file keeps only the owner's read permission. On POSIX systems deleting needs write
        // permission on the directory, not on the file, so this file survives only if the clearing
        // command itself passes over it.
        fs::permissions(local.path() / "tylko_do_odczytu.TXT", fs::perms::owner_read);

        UploadWindow window;
        window.show();
        auto* button3 = control<QPushButton>(window, "clearLocalDirButton");
        {
            // Empty local directory text: nothing at all happens.
            ModalWatcher watcher;
            click(window, "clearLocalDirButton");
            QVERIFY(watcher.boxes().isEmpty());
            QVERIFY(!button3->isHidden());
        }
        {
            ModalWatcher watcher;
            control<QComboBox>(window, "localDirCombo")->setEditText(qstr(local.path()));
            click(window, "clearLocalDirButton");
            QCOMPARE(watcher.boxes().size(), 1);
            verifyPlainNotice(watcher.boxes().first(), kLocalDirectoryCleared);
            // The four ordinary files are gone whatever their extension, "FTP.log" included. The
            // dot file, the read-only file and the subdirectory stay, and the subdirectory is not
            // entered.
            QCOMPARE(entryNamesIn(local.path()),
                     (std::set<std::string>{".ukryty", "archiwum", "tylko_do_odczytu.TXT"}));
            QVERIFY(fs::exists(local.path() / "archiwum" / "Z.TXT"));
            // The command leaves the process in the cleared directory, a side effect that cleanup
            // undoes after the test.
            QVERIFY(fs::equivalent(fs::current_path(), local.path()));
            QVERIFY(button3->isHidden());
            verifyChoices(window, "a");
        }
        {
            // A directory that does not exist: the standard error box, the button stays.
            button3->show();
            // The button is shown again first because the successful clearing hid it, and this
            // step checks that a failure leaves it visible.
            ModalWatcher watcher;
            control<QComboBox>(window, "localDirCombo")->setEditText(qstr(local.path() / "brak"));
            click(window, "clearLocalDirButton");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
            QCOMPARE(watcher.boxes().first().caption, gui::applicationTitle());
            QVERIFY(watcher.boxes().first().text.endsWith(QLatin1Char('.')));
            QVERIFY(!button3->isHidden());
            verifyChoices(window, "a");
        }
    }

    void closingSavesTheLogViewAsItStands() {
        TempDir dir;
        fs::current_path(dir.path());
        writeBytes(dir.path() / "FTP.log", "an earlier log\r\n");
        UploadWindow window;
        auto* log = control<QPlainTextEdit>(window, "logView");

        // Before any upload: an empty file replaces the earlier one.
        window.show();
        // An empty view is saved as an empty file, without the CR LF that otherwise ends the last
        // line.
        click(window, "closeButton");
        QVERIFY(!window.isVisible());
        QCOMPARE(readBytes(dir.path() / "FTP.log"), std::string());

        // What the user typed is saved too; a character Windows-1250 lacks becomes "?".
        window.show();
        log->setPlainText(QStringLiteral("Zażółć\nжук"));
        window.close();  // the title bar's close saves nothing
        QCOMPARE(readBytes(dir.path() / "FTP.log"), std::string());
        window.show();
        // The text outlives closing and showing the window again. "żółć" becomes BF F3 B3 E6, each
        // of the three Cyrillic letters becomes one "?", and the last line gets its CR LF although
        // the view has none there.
        click(window, "closeButton");
        QCOMPARE(readBytes(dir.path() / "FTP.log"), std::string("Za\xBF\xF3\xB3\xE6\r\n???\r\n"));

        // "FTP.log" that cannot be written: the error box, and the window stays open.
        TempDir blocked;
        // A directory with the log's name makes opening the file for writing fail, even for a user
        // whom file permissions would not stop.
        fs::create_directories(blocked.path() / "FTP.log");
        fs::current_path(blocked.path());
        window.show();
        ModalWatcher watcher;
        click(window, "closeButton");
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
        QVERIFY(window.isVisible());
    }

  private:
    ConfigFolder config_;
    fs::path savedDir_;
};

QTEST_MAIN(UploadWindowTest)
#include "upload_window_test.moc"
