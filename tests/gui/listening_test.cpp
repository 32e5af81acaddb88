// Automatic publishing that listens to a logger: the source of QSOs chosen beside the search
// page's options, a WSJT-X datagram on the port recorded in the ADIF file, published and named
// in the status bar, and a port that cannot be listened on.

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/file_io.h"
#include "config/config_dir.h"
#include "config/station_choices.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/publish_commands.h"
#include "gui/upload_window.h"
#include "sources/udp_listener.h"
#include "tests/gui/window_test_support.h"
#include "tests/sources/udp_sender.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::test;
using tarnwick::gui::MainWindow;
using tarnwick::gui::UploadWindow;

namespace {

constexpr int kTimeoutMs = 30000;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TARNWICK_SOURCES_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A port no socket is bound to now.
std::uint16_t freePort() {
    return UdpListener({DatagramFormat::Wsjtx, kLoopbackAddress, 0}, {}).port();
}

// Slot 1 names a server folder and a local folder with the station's ADIF file; the station
// was last uploaded to by "ham".
struct Station {
    TempDir remote;
    TempDir local;
    fs::path adif = local.path() / "wsjtx_log.adi";

    Station() {
        fs::create_directories(remote.path() / "logs");
        writeBytes(adif, kSampleAdif);
        ConfigValues values = loadConfiguration(configDir());
        values[slotKeyIndex(SlotRow::Host, 1)] = "127.0.0.1";
        values[slotKeyIndex(SlotRow::RemoteDir, 1)] = "/logs";
        values[slotKeyIndex(SlotRow::LocalDir, 1)] = utf8FromPath(local.path() / "");
        values[slotKeyIndex(SlotRow::AdifPath, 1)] = utf8FromPath(adif);
        saveConfiguration(configDir(), values);
        saveStationChoices(configDir(), 1, {.user = "ham"});
        saveLastStation(configDir(), 1);
    }
    std::string stored(const std::string& name) const {
        const fs::path file = remote.path() / "logs" / name;
        return fs::exists(file) ? readBytes(file) : std::string();
    }
    void listenOn(std::uint16_t port) const {
        saveStationChoices(configDir(), 1,
                           {.user = "ham", .qsoSource = QsoSource::Wsjtx, .udpPort = port});
    }
};

QString statusText(const MainWindow& window) {
    return window.statusBar()->currentMessage();
}

QString lastQso(const MainWindow& window) {
    return control<QLabel>(window, "lastQsoLabel")->text();
}

// Answers the password question, any other dialog by rejecting it.
void answerPassword(ModalWatcher& watcher) {
    watcher.answerDialog([](QDialog& dialog) {
        if (auto* question = qobject_cast<QInputDialog*>(&dialog)) {
            question->setTextValue(QStringLiteral("secret"));
            question->accept();
        } else {
            dialog.reject();
        }
    });
}

void startAutomatic(MainWindow& window, const Station& station) {
    window.publishing().setWatchTiming({.settle = std::chrono::milliseconds(200),
                                        .firstRetry = std::chrono::milliseconds(300),
                                        .longestRetry = std::chrono::seconds(2)});
    window.pickAdifFile(qstr(station.adif));
    control<QAction>(window, "automaticPublishAction")->setChecked(true);
}

}  // namespace

class ListeningTest : public QObject {
    Q_OBJECT

    fs::path savedDir_;

  private slots:
    void init() { savedDir_ = fs::current_path(); }
    void cleanup() { fs::current_path(savedDir_); }

    // The dialog of the search page keeps the station's source of QSOs: the logger's usual port
    // offered and following the logger chosen, an allowed network that is not one refused.
    // Left as it was, the source adds nothing to Stacje.ini.
    void sourceChosenBesideTheSearchPage() {
        const ConfigFolder config;
        Station station;
        UploadWindow upload;
        upload.show();
        for (const char* list : {"hostCombo", "remoteDirCombo", "localDirCombo"}) {
            control<QComboBox>(upload, list)->setCurrentIndex(0);
        }
        ModalWatcher watcher;
        watcher.answerDialog([](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
        });
        const std::string before = readBytes(stationChoicesPath(configDir()));
        click(upload, "searchPageButton");
        QCOMPARE(readBytes(stationChoicesPath(configDir())), before);

        QList<int> portsShown;
        watcher.answerDialog([&portsShown](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, &portsShown] {
                auto* source = control<QComboBox>(dialog, "qsoSourceCombo");
                auto* port = control<QSpinBox>(dialog, "udpPortBox");
                auto* network = control<QLineEdit>(dialog, "allowedNetworkEdit");
                QVERIFY(!port->isEnabled());
                source->setCurrentIndex(source->findText(QStringLiteral("N1MM Logger+ (UDP)")));
                portsShown << port->value();
                source->setCurrentIndex(source->findText(QStringLiteral("WSJT-X / JTDX (UDP)")));
                portsShown << port->value();
                QVERIFY(port->isEnabled());
                port->setValue(2238);
                network->setText(QStringLiteral("192.168.1.0/33"));
                dialog.accept();  // refused: the dialog stays
                network->setText(QStringLiteral("192.168.1.0/24"));
                dialog.accept();
            });
        });
        click(upload, "searchPageButton");
        QCOMPARE(portsShown, (QList<int>{12060, 2237}));
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].text, QString::fromUtf8(gui::kAllowedNetworkRefused));
        const StationChoices chosen = loadStationChoices(configDir(), 1);
        QCOMPARE(chosen.qsoSource, QsoSource::Wsjtx);
        QCOMPARE(chosen.udpPort, 2238);
        QCOMPARE(chosen.allowedNetwork, std::string("192.168.1.0/24"));
        QCOMPARE(chosen.user, std::string("ham"));
    }

    // With WSJT-X chosen, a QSO it sends is written to the ADIF file and published, and the
    // status bar names it; its second announcement is recorded once, a broken datagram is told.
    void receivedQsoIsPublishedAndNamed() {
        const ConfigFolder config;
        Station station;
        const std::uint16_t port = freePort();
        station.listenOn(port);
        const auto server = startServerOnFtpPort(station.remote.path(), "ham");
        if (!server->running()) {
            QSKIP("the test FTP server could not listen on its port");
        }
        MainWindow window;
        ModalWatcher watcher;
        answerPassword(watcher);
        startAutomatic(window, station);
        QTRY_VERIFY_WITH_TIMEOUT(window.publishing().automaticRunning(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(statusText(window).endsWith(QStringLiteral("36 plików z 36")),
                                 kTimeoutMs);

        UdpSender logger;
        logger.send(kLoopbackAddress, port, fixture("wsjtx-ft8-qso-logged-schema2.bin"));
        logger.send(kLoopbackAddress, port, fixture("wsjtx-ft8-logged-adif-schema2.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(lastQso(window),
                                  QStringLiteral("Odebrano QSO: DL1ABC, 20 m, FT8"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(statusText(window).endsWith(QStringLiteral("1 plik z 36")),
                                 kTimeoutMs);
        QCOMPARE(lastQso(window), QStringLiteral("Odebrano QSO: DL1ABC, 20 m, FT8"));
        QVERIFY(station.stored("D.TXT").find("DL1ABC") != std::string::npos);
        const std::string adif = readBytes(station.adif);
        QVERIFY(adif.starts_with(kSampleAdif));
        const std::string added = adif.substr(std::strlen(kSampleAdif));
        const auto first = added.find("<CALL:6>DL1ABC");
        QVERIFY2(first != std::string::npos, added.c_str());
        QCOMPARE(added.find("<CALL:6>DL1ABC", first + 1), std::string::npos);  // recorded once

        logger.send(kLoopbackAddress, port, "\xad\xbc\xcb\xda\x00");
        QTRY_VERIFY_WITH_TIMEOUT(
            statusText(window).startsWith(QStringLiteral("Nieczytelny komunikat z 127.0.0.1:")),
            kTimeoutMs);
        QCOMPARE(watcher.boxes().size(), 0);

        control<QAction>(window, "automaticPublishAction")->setChecked(false);
        QVERIFY(lastQso(window).isEmpty());
    }

    // A port another program keeps to itself ends automatic publishing with a box naming it.
    void takenPortTurnsAutomaticPublishingOff() {
        const ConfigFolder config;
        Station station;
        const UdpSender other(kLoopbackAddress, 0, true);
        station.listenOn(other.port());
        MainWindow window;
        ModalWatcher watcher;
        answerPassword(watcher);
        startAutomatic(window, station);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.boxes().size(), 1, kTimeoutMs);
        const QString text = watcher.boxes()[0].text;
        QVERIFY2(text.startsWith(QString::fromUtf8(
                     "Publikowanie automatyczne wyłączone: nie można odbierać QSO.")),
                 qPrintable(text));
        QVERIFY2(text.contains(QString::number(other.port())), qPrintable(text));
        QVERIFY(!control<QAction>(window, "automaticPublishAction")->isChecked());
        QVERIFY(!window.publishing().automaticRunning());
        QVERIFY(!loadAutomaticPublishing(configDir()));
    }
};

QTEST_MAIN(ListeningTest)
#include "listening_test.moc"
