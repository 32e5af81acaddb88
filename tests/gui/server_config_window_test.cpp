// The server configuration window: load at creation, save, the ADIF pickers, "Wyczyść" and
// "Zamknij".

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QtTest>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "config/config_dir.h"
#include "gui/server_config_dialog.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::test;
using tarnwick::gui::ServerConfigDialog;

namespace {

// The edit boxes in key order.
const char* const kBoxNames[kConfigKeyCount] = {
    "host1Edit",      "host2Edit",      "host3Edit",      "host4Edit",
    "remoteDir1Edit", "remoteDir2Edit", "remoteDir3Edit", "remoteDir4Edit",
    "localDir1Edit",  "localDir2Edit",  "localDir3Edit",  "localDir4Edit",
    "adifFile1Edit",  "adifFile2Edit",  "adifFile3Edit",  "adifFile4Edit"};

QLineEdit* box(const ServerConfigDialog& window, int keyIndex) {
    return control<QLineEdit>(window, kBoxNames[keyIndex]);
}

QString boxText(const ServerConfigDialog& window, const char* name) {
    return control<QLineEdit>(window, name)->text();
}

ConfigValues boxValues(const ServerConfigDialog& window) {
    ConfigValues values;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        values[i] = box(window, i)->text().toStdString();
    }
    return values;
}

// A configuration file with the 16 keys, each line "Key=" unless `lines` gives it (by key
// index), with a comment before the sections and a foreign section after them.
std::string iniFile(const std::map<int, std::string>& lines) {
    std::string text = "; Tarnwick\r\n";
    std::string_view section;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        if (kConfigKeys[i].section != section) {
            section = kConfigKeys[i].section;
            text += "[" + std::string(section) + "]\r\n";
        }
        const auto line = lines.find(i);
        text += (line != lines.end() ? line->second : kConfigKeys[i].key + "=") + "\r\n";
    }
    return text + "[Obca]\r\nklucz = \xA3\r\n";
}

constexpr int kKatalog1 = slotKeyIndex(SlotRow::RemoteDir, 1);

}  // namespace

class ServerConfigWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        savedDir_ = fs::current_path();
        config_.emplace();
    }
    void cleanup() {
        fs::current_path(savedDir_);
        config_.reset();
    }

    void layoutAsDesigned() {
        ServerConfigDialog window;
        verifyFrame(window, "  Konfiguracja serwerów FTP", QSize(763, 278));
        for (int i = 0; i < kConfigKeyCount; ++i) {
            const int slot = i % kSlotCount;
            QCOMPARE(box(window, i)->geometry().left(), 116 + 160 * slot);
            QCOMPARE(box(window, i)->size(), QSize(155, 21));
        }
    }

    void loadsTheSixteenValuesAtCreation() {
        {
            ServerConfigDialog window;  // no configuration file: 16 empty boxes
            QCOMPARE(boxValues(window), ConfigValues{});
        }
        ConfigValues values = taggedConfiguration("Łódź");
        values[kConfigKeyCount - 1].clear();
        writeConfiguration(values);
        ServerConfigDialog window;
        QCOMPARE(boxValues(window), values);

        // Loaded once: a later change of the file does not reach the open window.
        writeConfiguration(taggedConfiguration("b"));
        window.show();
        QCOMPARE(boxValues(window), values);
    }

    void savesTheSixteenBoxesAndConfirms() {
        writeConfiguration(taggedConfiguration("a"));
        ServerConfigDialog window;
        window.show();
        ConfigValues typed = taggedConfiguration("Zażółć");
        typed[5].clear();
        for (int i = 0; i < kConfigKeyCount; ++i) {
            box(window, i)->setText(QString::fromStdString(typed[i]));
        }
        ModalWatcher watcher;
        click(window, "saveButton");
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes().first().caption, QStringLiteral("Informacja"));
        QCOMPARE(watcher.boxes().first().text, QString::fromUtf8(kConfigSaved));
        QCOMPARE(watcher.boxes().first().icon, QMessageBox::Information);
        ConfigValues saved = typed;
#ifdef _WIN32
        // Windows keeps typed text in its ANSI code page, here Windows-1250.
        for (std::string& value : saved) {
            const std::string utf8 = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";
            for (std::size_t at; (at = value.find(utf8)) != std::string::npos;) {
                value.replace(at, utf8.size(), "Za\xBF\xF3\xB3\xE6");
            }
        }
#endif
        QCOMPARE(loadConfiguration(configDir()), saved);
        QVERIFY(window.isVisible());
    }

    // Values are shown decoded and written back byte for byte unless the user changed them.
    void savesUntouchedValuesAsTheirBytes_data() {
        QTest::addColumn<std::string>("file");
        QTest::addColumn<int>("shownKey");
        QTest::addColumn<QString>("shown");
        const QString lodz = QStringLiteral("Łódź");
        QTest::newRow("Windows-1250")
            << iniFile({{1, "Adres2=ftp.\xB3\xF3\x64\x9F.pl"}, {5, "Katalog2=/\xA3\xF3\x64\x9F"}})
            << 5 << "/" + lodz;
        QTest::newRow("UTF-8") << iniFile({{5, "Katalog2=/\xC5\x81\xC3\xB3\x64\xC5\xBA"}}) << 5
                               << "/" + lodz;
        QTest::newRow("blanks around =")
            << iniFile({{0, "Adres1 = ftp.example.pl"}}) << 0 << QStringLiteral("ftp.example.pl");
        QTest::newRow("tabs") << iniFile({{8, "\tLokalny1\t=\t/home/ham/\xA3\t"}}) << 8
                              << QStringLiteral("/home/ham/Ł");
        std::string euros;
        for (int i = 0; i < 1000; ++i) {
            euros += "\xE2\x82\xAC";
        }
        QTest::newRow("3000-byte UTF-8")
            << iniFile({{12, "ADIF1=" + euros}}) << 12 << QString(682, QChar(0x20AC));
    }
    void savesUntouchedValuesAsTheirBytes() {
        QFETCH(std::string, file);
        QFETCH(int, shownKey);
        QFETCH(QString, shown);
        const fs::path path = configFilePath(configDir());
        writeBytes(path, file);
        ServerConfigDialog window;
        window.show();
        QCOMPARE(box(window, shownKey)->text(), shown);

        ModalWatcher watcher;
        click(window, "saveButton");
        QCOMPARE(readBytes(path), file);

        box(window, kKatalog1)->setText(QStringLiteral("/Żółw"));
        click(window, "saveButton");
        std::string expected = file;
        const std::string before = "\r\nKatalog1=\r\n";
#ifdef _WIN32
        const std::string zolw = "/\xAF\xF3\xB3w";  // Windows-1250, the ANSI code page here
#else
        const std::string zolw = "/\xC5\xBB\xC3\xB3\xC5\x82w";
#endif
        expected.replace(expected.find(before), before.size(), "\r\nKatalog1=" + zolw + "\r\n");
        QCOMPARE(readBytes(path), expected);
        QCOMPARE(watcher.boxes().size(), 2);
    }

    // The file's path is a directory, or a file without write permission bits (for root too).
    void failedSaveShowsTheErrorOnly_data() {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("directory") << false;
        QTest::newRow("read-only file") << true;
    }
    void failedSaveShowsTheErrorOnly() {
        QFETCH(bool, readOnlyFile);
        const fs::path path = configFilePath(configDir());
        if (readOnlyFile) {
            writeConfiguration(ConfigValues{});
            fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
        } else {
            fs::create_directories(path);
        }
        ServerConfigDialog window;
        window.show();
        box(window, 0)->setText(QStringLiteral("ftp.example"));
        ModalWatcher watcher;
        click(window, "saveButton");
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
        QVERIFY(watcher.boxes().first().text.startsWith(QStringLiteral("Unable to write to ")));
        QVERIFY(window.isVisible());
        QCOMPARE(boxText(window, "host1Edit"), QStringLiteral("ftp.example"));
    }

    // The dialog offers ADIF files whatever the case of their extension.
    void pickerOffersAdiInAnyCase() {
        TempDir dir;
        for (const char* name : {"a.ADI", "b.adi", "c.Adi", "d.txt"}) {
            writeBytes(dir.path() / name, "");
        }
        fs::current_path(dir.path());
        ServerConfigDialog window;
        window.show();
        QStringList offered;
        ModalWatcher watcher;
        QStringList filters;
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
            const auto* model = view->model();
            (void)QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) >= 3; });
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                offered << model->index(row, 0, view->rootIndex()).data().toString();
            }
            dialog.reject();
        });
        click(window, "pickAdif1Button");
        QCOMPARE(filters, QStringList{"ADIF file (*.ADI)"});
        offered.sort();
        QCOMPARE(offered, (QStringList{"a.ADI", "b.adi", "c.Adi"}));
    }

    // Slot 1 confirmed, then slot 2 cancelled: both get the file and its folder.
    void pickersShareTheLastChosenFile() {
        TempDir dir;
        fs::create_directories(dir.path() / "logi");
        const QString file = qstr(dir.path() / "logi" / "stacja1.adi");
        ServerConfigDialog window;
        window.show();

        ModalWatcher watcher;
        click(window, "pickAdif3Button");  // cancelled before anything was chosen: nothing changes
        QCOMPARE(boxText(window, "adifFile3Edit"), QString());
        QCOMPARE(boxText(window, "localDir3Edit"), QString());

        watcher.answerFileDialog([&](QFileDialog& dialog) { chooseFile(dialog, file); });
        click(window, "pickAdif1Button");
        QCOMPARE(boxText(window, "adifFile1Edit"), file);
        QCOMPARE(boxText(window, "localDir1Edit"), qstr(dir.path() / "logi" / ""));
        QVERIFY(fs::equivalent(fs::current_path(), dir.path() / "logi"));

        QStringList offeredName;
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            offeredName = dialog.selectedFiles();
            dialog.reject();
        });
        click(window, "pickAdif2Button");
        QCOMPARE(offeredName, QStringList{QDir::fromNativeSeparators(file)});
        QCOMPARE(boxText(window, "adifFile2Edit"), file);
        QCOMPARE(boxText(window, "localDir2Edit"), qstr(dir.path() / "logi" / ""));
        QVERIFY(watcher.boxes().isEmpty());
    }

    void clearEmptiesSlotsAdifFileAndLocalDir() {
        const ConfigValues values = taggedConfiguration("a");
        writeConfiguration(values);
        ServerConfigDialog window;
        window.show();
        click(window, "clear3Button");
        ConfigValues expected = values;
        expected[slotKeyIndex(SlotRow::LocalDir, 3)].clear();
        expected[slotKeyIndex(SlotRow::AdifPath, 3)].clear();
        QCOMPARE(boxValues(window), expected);
        QCOMPARE(loadConfiguration(configDir()), values);  // nothing written yet

        ModalWatcher watcher;
        click(window, "saveButton");
        QCOMPARE(loadConfiguration(configDir()), expected);
    }

    // "Zamknij" (and Esc, which is nobody's key) saves nothing; the typed text is still there
    // when the window is shown again.
    void closeKeepsTheTypedTextUnsaved() {
        const ConfigValues values = taggedConfiguration("a");
        writeConfiguration(values);
        ServerConfigDialog window;
        window.show();
        box(window, 0)->setText(QStringLiteral("typed.example"));
        QTest::keyClick(box(window, 0), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        click(window, "closeButton");
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(loadConfiguration(configDir()), values);
        window.show();
        QCOMPARE(boxText(window, "host1Edit"), QStringLiteral("typed.example"));
    }

  private:
    fs::path savedDir_;
    std::optional<ConfigFolder> config_;
};

QTEST_MAIN(ServerConfigWindowTest)
#include "server_config_window_test.moc"
