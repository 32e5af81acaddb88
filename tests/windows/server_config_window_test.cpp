// The server configuration window: load at creation, save, the ADIF pickers, "Wyczyść" and
// "Zamknij".

#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QtTest>
#include <filesystem>
#include <optional>

#include "config/config_dir.h"
#include "gui/Unit4.h"
#include "tests/windows/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The edit boxes in key order.
const char* const kBoxNames[kConfigKeyCount] = {
    "Host1",       "Host2",       "Host3",       "Host4",      "KatDoc1", "KatDoc2",
    "KatDoc3",     "KatDoc4",     "Katloc1",     "Katloc2",    "Katloc3", "Katloc4",
    "Katloc1File", "Katloc2File", "Katloc3File", "Katloc4File"};

// The box is found by its object name, and control() aborts the test program when no such box
// exists, so callers use the result without a null check. keyIndex is not checked here: it has to
// lie between 0 and kConfigKeyCount - 1.
QLineEdit* box(const TFormKonfFTP& window, int keyIndex) {
    return control<QLineEdit>(window, kBoxNames[keyIndex]);
}

QString boxText(const TFormKonfFTP& window, const char* name) {
    return control<QLineEdit>(window, name)->text();
}

// Collects the boxes in key order, so the result can be compared as a whole with what
// loadConfiguration or taggedConfiguration returns. toStdString gives UTF-8, which keeps Polish
// letters intact in the comparison.
ConfigValues boxValues(const TFormKonfFTP& window) {
    ConfigValues values;
    for (int i = 0; i < kConfigKeyCount; ++i) {
        values[i] = box(window, i)->text().toStdString();
    }
    return values;
}

}  // namespace

class ServerConfigWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls init before and cleanup after each test function. The working directory is
    // saved because the picker tests change it, and it belongs to the whole process.
    void init() {
        savedDir_ = fs::current_path();
        config_.emplace();
    }
    void cleanup() {
        // Also runs after a test that failed halfway, so a changed working directory does not leak
        // into the next test.
        fs::current_path(savedDir_);
        config_.reset();
    }

    void layoutAsDesigned() {
        TFormKonfFTP window;
        verifyFrame(window, "  Konfiguracja serwerów FTP", QSize(763, 278));
        for (int i = 0; i < kConfigKeyCount; ++i) {
            // The keys run row by row, one key per slot, so the remainder gives the column. With
            // four slots, key 5 (KatDoc2) is in column 1 and starts at 116 + 160 = 276; boxes 155
            // wide leave a gap of 5 pixels.
            const int slot = i % kSlotCount;
            QCOMPARE(box(window, i)->geometry().left(), 116 + 160 * slot);
            QCOMPARE(box(window, i)->size(), QSize(155, 21));
        }
    }

    void loadsTheSixteenValuesAtCreation() {
        {
            TFormKonfFTP window;  // no configuration file: 16 empty boxes
            QCOMPARE(boxValues(window), ConfigValues{});
        }
        ConfigValues values = taggedConfiguration("Łódź");
        // One empty value at the very end: loading has to keep it empty without shifting or
        // dropping the others.
        values[kConfigKeyCount - 1].clear();
        writeConfiguration(values);
        TFormKonfFTP window;
        QCOMPARE(boxValues(window), values);

        // Loaded once: a later change of the file does not reach the open window.
        writeConfiguration(taggedConfiguration("b"));
        // Shown before the second comparison, so that a reload on showing would be noticed too.
        window.show();
        QCOMPARE(boxValues(window), values);
    }

    void savesTheSixteenBoxesAndConfirms() {
        // The file starts with values other than the typed ones, so the final comparison can only
        // succeed if the save really replaced them.
        writeConfiguration(taggedConfiguration("a"));
        TFormKonfFTP window;
        window.show();
        ConfigValues typed = taggedConfiguration("Zażółć");
        // An emptied box has to overwrite the old value in the file, not leave it there.
        typed[5].clear();
        for (int i = 0; i < kConfigKeyCount; ++i) {
            box(window, i)->setText(QString::fromStdString(typed[i]));
        }
        ModalWatcher watcher;
        click(window, "ZapiszKonf");
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes().first().caption, QStringLiteral("Informacja"));
        QCOMPARE(watcher.boxes().first().text, QString::fromUtf8(kConfigSaved));
        QCOMPARE(watcher.boxes().first().icon, QMessageBox::Information);
        // Read back from the file, not from the window, to prove what was stored.
        QCOMPARE(loadConfiguration(configDir()), typed);
        QVERIFY(window.isVisible());
    }

    void failedSaveShowsTheErrorOnly() {
        fs::create_directories(configFilePath(configDir()));  // cannot be written as a file
        TFormKonfFTP window;
        window.show();
        box(window, 0)->setText(QStringLiteral("ftp.example"));
        ModalWatcher watcher;
        click(window, "ZapiszKonf");
        // Exactly one box: the confirmation must not follow the error.
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
        QVERIFY(watcher.boxes().first().text.startsWith(QStringLiteral("Unable to write to ")));
        QVERIFY(window.isVisible());
        QCOMPARE(boxText(window, "Host1"), QStringLiteral("ftp.example"));
    }

    // The dialog offers ADIF files whatever the case of their extension.
    void pickerOffersAdiInAnyCase() {
        TempDir dir;
        for (const char* name : {"a.ADI", "b.adi", "c.Adi", "d.txt"}) {
            writeBytes(dir.path() / name, "");
        }
        // The test gives the picker no folder, so it relies on the dialog opening in the working
        // directory.
        fs::current_path(dir.path());
        TFormKonfFTP window;
        window.show();
        QStringList offered;
        ModalWatcher watcher;
        QStringList filters;
        // The callback runs while the dialog is open, that is, inside click() below. It fills
        // filters and offered by reference, so both may be read only after the click has returned.
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            // "listView" is the name of the file list inside Qt's own file dialog; a native system
            // dialog would have no such child.
            const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
            // The model reads the folder in the background, hence the wait for three rows. Its
            // result is ignored because missing names make the comparison at the end fail anyway.
            const auto* model = view->model();
            (void)QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) >= 3; });
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                offered << model->index(row, 0, view->rootIndex()).data().toString();
            }
            dialog.reject();
        });
        click(window, "Log1");
        QCOMPARE(filters, QStringList{"ADIF file (*.ADI)"});
        // Sorted because the order of the rows in the dialog is not what is tested.
        offered.sort();
        QCOMPARE(offered, (QStringList{"a.ADI", "b.adi", "c.Adi"}));
    }

    // Slot 1 confirmed, then slot 2 cancelled: both get the file and its folder.
    void pickersShareTheLastChosenFile() {
        TempDir dir;
        fs::create_directories(dir.path() / "logi");
        const QString file = qstr(dir.path() / "logi" / "stacja1.adi");
        TFormKonfFTP window;
        window.show();

        ModalWatcher watcher;
        click(window, "Log3");  // cancelled before anything was chosen: nothing changes
        QCOMPARE(boxText(window, "Katloc3File"), QString());
        QCOMPARE(boxText(window, "Katloc3"), QString());

        watcher.answerFileDialog([&](QFileDialog& dialog) { chooseFile(dialog, file); });
        click(window, "Log1");
        QCOMPARE(boxText(window, "Katloc1File"), file);
        // The folder is stored with a closing slash: ".../logi/stacja1.adi" gives ".../logi/".
        QCOMPARE(boxText(window, "Katloc1"), qstr(dir.path() / "logi") + "/");
        // Confirming also moves the working directory to the chosen folder. equivalent() compares
        // the folders themselves, so a different spelling of the same path does not matter.
        QVERIFY(fs::equivalent(fs::current_path(), dir.path() / "logi"));

        QStringList offeredName;
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            // Read before the dialog is rejected, to show that it opens with the earlier choice
            // already selected.
            offeredName = dialog.selectedFiles();
            dialog.reject();
        });
        // Unlike the cancelled Log3 above, a file has been chosen by now, so even a cancelled
        // dialog fills this slot.
        click(window, "Log2");
        QCOMPARE(offeredName, QStringList{file});
        QCOMPARE(boxText(window, "Katloc2File"), file);
        QCOMPARE(boxText(window, "Katloc2"), qstr(dir.path() / "logi") + "/");
        QVERIFY(watcher.boxes().isEmpty());
    }

    void clearEmptiesSlotsAdifFileAndLocalDir() {
        const ConfigValues values = taggedConfiguration("a");
        writeConfiguration(values);
        TFormKonfFTP window;
        window.show();
        click(window, "Button3");
        // Starts as a full copy, so the comparison also proves that the boxes outside the two
        // cleared ones are untouched.
        ConfigValues expected = values;
        expected[slotKeyIndex(SlotRow::LocalDir, 3)].clear();
        expected[slotKeyIndex(SlotRow::AdifPath, 3)].clear();
        QCOMPARE(boxValues(window), expected);
        QCOMPARE(loadConfiguration(configDir()), values);  // nothing written yet

        ModalWatcher watcher;
        click(window, "ZapiszKonf");
        QCOMPARE(loadConfiguration(configDir()), expected);
    }

    // "Zamknij" (and Esc, which is nobody's key) saves nothing; the typed text is still there
    // when the window is shown again.
    void closeKeepsTheTypedTextUnsaved() {
        const ConfigValues values = taggedConfiguration("a");
        writeConfiguration(values);
        TFormKonfFTP window;
        window.show();
        box(window, 0)->setText(QStringLiteral("typed.example"));
        // A QDialog normally closes on Escape, so the window staying visible shows that this
        // default is switched off.
        QTest::keyClick(box(window, 0), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        click(window, "ZamknijFTP");
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(loadConfiguration(configDir()), values);
        window.show();
        QCOMPARE(boxText(window, "Host1"), QStringLiteral("typed.example"));
    }

  private:
    fs::path savedDir_;
    // Optional, so that init can build a new folder object for each test and cleanup can destroy
    // it.
    std::optional<ConfigFolder> config_;
};

// Supplies main() with the QApplication that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ServerConfigWindowTest)
#include "server_config_window_test.moc"
