// The upload window's remembered password against a real keyring: on Linux a Secret Service
// (GNOME Keyring in a private D-Bus session, run_with_keyring.sh), on Windows (Wine) the
// credential store; and the window where no keyring answers (TARNWICK_TEST_KEYRING=none).

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/station_choices.h"
#include "conversion/log_formats.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/password_keyring.h"
#include "gui/run_passwords.h"
#include "gui/upload_window.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::test;
using tarnwick::gui::PasswordKeyring;
using tarnwick::gui::UploadWindow;

namespace {

constexpr const char* kPassword = "Tajne-Haslo-7";

bool keyringExpected() {
    return qgetenv("TARNWICK_TEST_KEYRING") != "none";
}

// The keyring's answer to one request, waited for.
PasswordKeyring::Answer waitFor(
    const std::function<void(PasswordKeyring&, QObject*, PasswordKeyring::Callback)>& request) {
    PasswordKeyring keyring;
    QObject context;
    std::optional<PasswordKeyring::Answer> got;
    request(keyring, &context, [&](const PasswordKeyring::Answer& answer) { got = answer; });
    if (!QTest::qWaitFor([&] { return got.has_value(); }, 10000)) {
        return {false, QStringLiteral("the keyring did not answer"), std::nullopt};
    }
    return *got;
}

std::optional<QString> storedPassword(const QString& entry) {
    const auto answer = waitFor([&](PasswordKeyring& k, QObject* c, PasswordKeyring::Callback d) {
        k.read(entry, c, std::move(d));
    });
    return answer.password;
}

void fillStation(const UploadWindow& window, const QString& host, const QString& localDir,
                 const QString& user) {
    control<QComboBox>(window, "hostCombo")->setEditText(host);
    control<QComboBox>(window, "remoteDirCombo")->setEditText(QStringLiteral("/logs"));
    control<QComboBox>(window, "localDirCombo")->setEditText(localDir);
    control<QLineEdit>(window, "userEdit")->setText(user);
}

QString lastLogLine(const UploadWindow& window) {
    return control<QPlainTextEdit>(window, "logView")->toPlainText().section(QLatin1Char('\n'), -1);
}

bool anyFileHolds(const fs::path& dir, const std::string& bytes) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            if (text.find(bytes) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

class UploadWindowKeyringTest : public QObject {
    Q_OBJECT

  private slots:
    void entryNames_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("entry");
        QTest::newRow("plain host") << "ftp.example.pl"
                                    << "sp9xyz"
                                    << "ftp://sp9xyz@ftp.example.pl:21";
        QTest::newRow("ftp:// names the same") << "ftp://ftp.example.pl/"
                                               << "sp9xyz"
                                               << "ftp://sp9xyz@ftp.example.pl:21";
        QTest::newRow("own port") << "ftp://ftp.example.pl:2121"
                                  << "sp9xyz"
                                  << "ftp://sp9xyz@ftp.example.pl:2121";
        QTest::newRow("sftp") << "sftp://ftp.example.pl"
                              << "sp9xyz"
                              << "sftp://sp9xyz@ftp.example.pl:22";
        QTest::newRow("ftpes") << "ftpes://[::1]"
                               << "sp9xyz"
                               << "ftpes://sp9xyz@%5B%3A%3A1%5D:21";
        QTest::newRow("user escaped") << "h"
                                      << "a@b c:ą"
                                      << "ftp://a%40b%20c%3A%C4%85@h:21";
        QTest::newRow("unknown scheme") << "http://h"
                                        << "sp9xyz"
                                        << "";
        QTest::newRow("no user") << "h"
                                 << ""
                                 << "";
        QTest::newRow("no host") << ""
                                 << "sp9xyz"
                                 << "";
    }
    void entryNames() {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, entry);
        QCOMPARE(gui::keyringEntryName(host.toStdString(), 0, user.toStdString()), entry);
    }

    // Remembered only after a login the server accepted; a new window fills it in and uploads
    // without a question; another user's entry takes it out of the box; forgotten, it is gone
    // from the keyring. No file of ours holds it.
    void rememberedAfterLoginAndForgotten() {
        if (!keyringExpected()) {
            QSKIP("this run has no keyring");
        }
        ConfigFolder config;
        writeConfiguration(taggedConfiguration("a"));
        TempDir remote;
        fs::create_directories(remote.path() / "logs");
        FtpServerOptions options;
        options.root = remote.path();
        options.password = kPassword;
        FtpTestServer server(options);
        QVERIFY2(server.running(), server.error().c_str());
        TempDir local;
        for (const char initial : kInitials) {
            writeBytes(local / txtFileName(initial), "");
        }
        const QString host = QStringLiteral("ftp://127.0.0.1:%1").arg(server.port());
        const QString localDir = qstr(local.path()) + "/";
        const QString entry = gui::keyringEntryName(host.toStdString(), 0, "ham");
        const QString otherEntry = gui::keyringEntryName(host.toStdString(), 0, "other");
        for (const QString& name : {entry, otherEntry}) {  // left over by an earlier run
            waitFor([&](PasswordKeyring& k, QObject* c, PasswordKeyring::Callback d) {
                k.remove(name, c, std::move(d));
            });
        }
        // Another user's password, which must not be offered to "ham".
        QVERIFY(waitFor([&](PasswordKeyring& k, QObject* c, PasswordKeyring::Callback d) {
                    k.store(otherEntry, QStringLiteral("cudze"), c, std::move(d));
                }).ok);

        {
            UploadWindow window;
            window.show();
            auto* remember = control<QCheckBox>(window, "rememberPasswordBox");
            QTRY_VERIFY(remember->isEnabled());
            QVERIFY(!remember->isChecked());
            fillStation(window, host, localDir, QStringLiteral("ham"));
            remember->setChecked(true);

            control<QLineEdit>(window, "passwordEdit")->setText(QStringLiteral("wrong"));
            {
                ModalWatcher watcher;
                click(window, "sendButton");
            }
            QTest::qWait(200);
            QCOMPARE(storedPassword(entry), std::nullopt);

            control<QLineEdit>(window, "passwordEdit")->setText(QString::fromUtf8(kPassword));
            ModalWatcher watcher;
            click(window, "sendButton");
            QCOMPARE(watcher.boxes().size(), 0);
            QVERIFY(lastLogLine(window).endsWith(QStringLiteral(" ROZŁĄCZONY.. !!")));
            QTRY_VERIFY(control<QPushButton>(window, "forgetPasswordButton")->isEnabled());
            QCOMPARE(storedPassword(entry), QString::fromUtf8(kPassword));
        }
        QVERIFY(!anyFileHolds(tarnwick::configDir(), "Tajne"));

        UploadWindow window;
        window.show();
        auto* remember = control<QCheckBox>(window, "rememberPasswordBox");
        auto* password = control<QLineEdit>(window, "passwordEdit");
        auto* forget = control<QPushButton>(window, "forgetPasswordButton");
        QTRY_VERIFY(remember->isEnabled());
        fillStation(window, host, localDir, QStringLiteral("ham"));
        QTRY_COMPARE(password->text(), QString::fromUtf8(kPassword));
        QVERIFY(remember->isChecked());
        QVERIFY(forget->isEnabled());
        {
            ModalWatcher watcher;
            click(window, "sendButton");
            QCOMPARE(watcher.boxes().size(), 0);
            QVERIFY(lastLogLine(window).endsWith(QStringLiteral(" ROZŁĄCZONY.. !!")));
        }

        // Another user: the password filled in for "ham" is taken out, that user's is filled.
        control<QLineEdit>(window, "userEdit")->setText(QStringLiteral("other"));
        QTRY_COMPARE(password->text(), QStringLiteral("cudze"));
        control<QLineEdit>(window, "userEdit")->setText(QStringLiteral("nobody"));
        QCOMPARE(password->text(), QString());
        QVERIFY(!forget->isEnabled());
        // A password the user typed stays whatever the keyring holds.
        password->setText(QStringLiteral("typed"));
        control<QLineEdit>(window, "userEdit")->setText(QStringLiteral("other"));
        QTRY_VERIFY(forget->isEnabled());
        QCOMPARE(password->text(), QStringLiteral("typed"));
        password->clear();

        control<QLineEdit>(window, "userEdit")->setText(QStringLiteral("ham"));
        QTRY_VERIFY(forget->isEnabled());
        QTRY_COMPARE(password->text(), QString::fromUtf8(kPassword));
        {
            ModalWatcher watcher;
            click(window, "forgetPasswordButton");
            QCOMPARE(watcher.boxes().size(), 0);
        }
        QCOMPARE(password->text(), QString());
        QVERIFY(!remember->isChecked());
        QVERIFY(!forget->isEnabled());
        QTRY_COMPARE(storedPassword(entry), std::nullopt);
        {
            // A window gone while the keyring still answers its question.
            UploadWindow early;
            early.show();
            QTRY_VERIFY(control<QCheckBox>(early, "rememberPasswordBox")->isEnabled());
            fillStation(early, host, localDir, QStringLiteral("other"));
        }
        QCOMPARE(storedPassword(otherEntry), QStringLiteral("cudze"));
        waitFor([&](PasswordKeyring& k, QObject* c, PasswordKeyring::Callback d) {
            k.remove(otherEntry, c, std::move(d));
        });
    }

    // The first "Publikuj" through the upload window with "Zapamiętaj hasło" ticked keeps the
    // password typed there once the server accepted it; a later run's "Publikuj" takes it from
    // the keyring: no question.
    void firstPublishKeepsThePasswordForLaterOnes() {
        if (!keyringExpected()) {
            QSKIP("this run has no keyring");
        }
        ConfigFolder config;
        TempDir remote, local;
        fs::create_directories(remote.path() / "logs");
        const fs::path adif = local.path() / "SP9ZZZ.adi";
        writeBytes(adif, kSampleAdif);
        FtpServerOptions options;
        options.root = remote.path();
        options.password = kPassword;
        FtpTestServer server(options);
        QVERIFY2(server.running(), server.error().c_str());
        const std::string host = "ftp://127.0.0.1:" + std::to_string(server.port());
        ConfigValues values = loadConfiguration(configDir());
        values[slotKeyIndex(SlotRow::Host, 2)] = host;
        values[slotKeyIndex(SlotRow::RemoteDir, 2)] = "/logs";
        values[slotKeyIndex(SlotRow::LocalDir, 2)] = (local.path() / "").string();
        values[slotKeyIndex(SlotRow::AdifPath, 2)] = adif.string();
        saveConfiguration(configDir(), values);
        const QString entry = gui::keyringEntryName(host, 0, "ham");
        waitFor([&](PasswordKeyring& k, QObject* c, PasswordKeyring::Callback d) {
            k.remove(entry, c, std::move(d));  // left over by an earlier run
        });

        gui::MainWindow window;
        UploadWindow upload;
        window.setDialogs({.upload = &upload});
        const auto status = [&] { return window.statusBar()->currentMessage(); };
        auto* send = control<QPushButton>(upload, "sendButton");
        ModalWatcher watcher;
        QTimer closeOnceDone;
        watcher.answerDialog([&](QDialog& dialog) {
            auto* remember = control<QCheckBox>(dialog, "rememberPasswordBox");
            QVERIFY(QTest::qWaitFor([&] { return remember->isEnabled(); }, 10000));
            for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
                control<QComboBox>(dialog, list)->setCurrentIndex(1);
            }
            control<QLineEdit>(dialog, "userEdit")->setText(QStringLiteral("ham"));
            control<QLineEdit>(dialog, "passwordEdit")->setText(QString::fromUtf8(kPassword));
            remember->setChecked(true);
            send->click();
            connect(&closeOnceDone, &QTimer::timeout, &dialog, [&] {
                if (send->isEnabled()) {
                    closeOnceDone.stop();
                    dialog.reject();
                }
            });
            closeOnceDone.start(20);
        });
        trigger(window, "publishAction");
        QVERIFY2(status().startsWith(QStringLiteral("Opublikowano")), qPrintable(status()));
        QTRY_COMPARE(storedPassword(entry), QString::fromUtf8(kPassword));
        QVERIFY(!anyFileHolds(tarnwick::configDir(), "Tajne"));

        gui::forgetRunPassword(host, "ham");  // as in a new run of the program
        writeBytes(adif, std::string(kSampleAdif) +
                             "<QSO_DATE:8>20090119 <BAND:3>20M <MODE:2>CW <CALL:5>K1ABC <EOR>\r\n");
        const qsizetype seen = watcher.captions().size();
        trigger(window, "publishAction");
        QTRY_VERIFY_WITH_TIMEOUT(status().endsWith(QStringLiteral(": 1 plik z 36")), 30000);
        QCOMPARE(watcher.captions().size(), seen);
        QCOMPARE(readBytes(remote.path() / "logs" / "K.TXT"), readBytes(local.path() / "K.TXT"));
        waitFor([&](PasswordKeyring& k, QObject* c, PasswordKeyring::Callback d) {
            k.remove(entry, c, std::move(d));
        });
    }

    // No keyring answers: both controls disabled, their tooltip saying why; the window still
    // uploads with the password typed (not shown here: the other suites do).
    void withoutKeyringTheBoxIsDisabled() {
        if (keyringExpected()) {
            QSKIP("this run has a keyring");
        }
        UploadWindow window;
        window.show();
        auto* remember = control<QCheckBox>(window, "rememberPasswordBox");
        QTRY_VERIFY(!remember->toolTip().isEmpty());
        QVERIFY(!remember->isEnabled());
        QVERIFY(!control<QPushButton>(window, "forgetPasswordButton")->isEnabled());
        const QString why = QString::fromUtf8(gui::kNoKeyringTip).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(remember->toolTip().startsWith(why), qPrintable(remember->toolTip()));
        QVERIFY(remember->toolTip().size() > why.size() + 1);  // and what the keyring said
        QCOMPARE(control<QPushButton>(window, "forgetPasswordButton")->toolTip(),
                 remember->toolTip());
        // A user and host typed ask nothing of the missing keyring and change nothing.
        fillStation(window, QStringLiteral("ftp.example.pl"), QStringLiteral("/tmp/"),
                    QStringLiteral("ham"));
        QTest::qWait(100);
        QVERIFY(control<QLineEdit>(window, "passwordEdit")->text().isEmpty());
    }
};

QTEST_MAIN(UploadWindowKeyringTest)
#include "upload_window_keyring_test.moc"
