/*
 * Drives the main window TFormGlowna as a user would, by clicks, keys and commands found by object
 * name, and checks the message boxes, edit texts, progress captions and files that result. A
 * handler that opens a modal window does not return until that window is closed, so a ModalWatcher
 * must be alive before the click; it closes the window and keeps what it showed. Each test makes
 * its own window, but the tests share the folder dir_ with the sample ADIF file and the process's
 * current directory, which the file picker changes and cleanup() puts back.
 */
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "config/executable_dir.h"
#include "conversion/log_creation.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "gui/FTPUnit.h"
#include "gui/Unit1.h"
#include "gui/Unit2.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/startup.h"
#include "tests/windows/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick::test;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QLineEdit* edit(const TFormGlowna& form, const char* name) {
    return control<QLineEdit>(form, name);
}

// One caption for each character of kInitials, in that order. The splitting test compares the
// whole list, so it fixes the order of the passes as well as their number.
QStringList allTxtCaptions() {
    QStringList captions;
    for (const char initial : tarnwick::kInitials) {
        captions.append(text("Tworzę plik ") +
                        QString::fromStdString(tarnwick::txtFileName(initial)));
    }
    return captions;
}

// Receives the URLs that QDesktopServices is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    // Named by the string "open" in setUrlHandler and looked up by Qt at run time, so it must stay
    // a slot, and a new name has to be changed there too.
    void open(const QUrl& url) { urls.append(url); }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private:
    ConfigFolder config_;
    TempDir dir_;
    QString startDir_;
    QString adifPath_;

    // Picks `path` in the window's ADIF file picker, as a user would.
    void pick(TFormGlowna& form, const QString& path) {
        // Lives only for this click. No other ModalWatcher may be alive when pick() is called: it
        // would see the same dialog and, having no answer for it, could cancel it first.
        ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) { chooseFile(dialog, path); });
        click(form, "Button3");
    }

  private slots:
    // Qt Test runs this once, before the first test; the start directory is noted before a picker
    // can change it.
    void initTestCase() {
        startDir_ = QDir::currentPath();
        adifPath_ = qstr(dir_ / "sp9zzz.adi");
        writeBytes(dir_ / "sp9zzz.adi", kSampleAdif);
    }
    // Runs after each test and each data row, also after a failed one, so a directory left by the
    // picker does not reach the next test's relative paths.
    void cleanup() { QDir::setCurrent(startDir_); }

    void enterInEdit1RunsLogCreation() {
        TFormGlowna form;
        ModalWatcher watcher;
        ShownWindows<TFormPasek> progress;
        QLineEdit* edit1 = edit(form, "Edit1");
        QSignalSpy returns(edit1, &QLineEdit::returnPressed);
        edit1->setText(adifPath_);
        // The whole log creation runs inside this call: it comes back once the watcher has closed
        // the message box, so the results can be checked at once.
        QTest::keyClick(edit1, Qt::Key_Return);

        QCOMPARE(returns.count(), 0);  // the edit box never saw the Enter key
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("Informacja"));
        QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kLogCreated));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Information);
        const QString logName =
            QString::fromStdString(tarnwick::logFileNameFor(adifPath_.toStdString()));
        QCOMPARE(edit(form, "Edit2")->text(), logName);
        QVERIFY(QFileInfo(logName).size() > 0);
        QCOMPARE(progress.captions, QStringList{text("Tworzę plik źródłowy LOG - czekaj..")});
        QCOMPARE(FormPasek, nullptr);

        // setText left the cursor at the end, so the x is appended there, and the Left key then
        // moves the cursor back by exactly one.
        QTest::keyClick(edit1, Qt::Key_X);  // other keys reach the edit box
        QVERIFY(edit1->text().endsWith(QLatin1Char('x')));
        const int cursor = edit1->cursorPosition();
        QTest::keyClick(edit1, Qt::Key_Left);
        QCOMPARE(edit1->cursorPosition(), cursor - 1);
    }

    void logCreationRefusals_data() {
        QTest::addColumn<QString>("edit1");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << text(tarnwick::kNoAdifSelected);
        // A relative name, looked up from the current directory, with a folder that is missing
        // too. The message must quote it just as it was typed.
        const QString missing = QStringLiteral("nie_ma/brak.adi");
        QTest::newRow("missing") << missing
                                 << text("Plik \"") + missing + text("\" nie znaleziony!");
    }
    void logCreationRefusals() {
        QFETCH(QString, edit1);
        QFETCH(QString, message);
        TFormGlowna form;
        ModalWatcher watcher;
        ShownWindows<TFormPasek> progress;
        edit(form, "Edit1")->setText(edit1);
        // A known text put in beforehand shows that a refusal leaves Edit2 alone; with an empty
        // box, clearing it would go unnoticed.
        edit(form, "Edit2")->setText(QStringLiteral("earlier.LOG"));
        click(form, "TworzLOG");

        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, text("Błąd"));
        QCOMPARE(watcher.boxes()[0].text, message);
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        QVERIFY(progress.captions.isEmpty());
        QCOMPARE(edit(form, "Edit2")->text(), QStringLiteral("earlier.LOG"));
    }

    // A LOG file that cannot be created (a folder holds its name): the standard error box,
    // the progress window closed, Edit2 unchanged.
    void logCreationErrorShowsStandardErrorBox() {
        TempDir folder;
        writeBytes(folder / "BAD.ADI", kSampleAdif);
        // A folder cannot be opened as a file even by root, whom a read-only mode would not stop,
        // so the creation fails for every user.
        fs::create_directory(folder / "BAD.LOG");
        TFormGlowna form;
        ModalWatcher watcher;
        edit(form, "Edit1")->setText(qstr(folder / "BAD.ADI"));
        click(form, "Button1");

        QCOMPARE(watcher.boxes().size(), 1);
        // The standard error box carries the program's title, here the name of this test program,
        // where the refusals above have "Błąd".
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        QVERIFY(watcher.boxes()[0].text.endsWith(QLatin1Char('.')));
        QVERIFY(watcher.boxes()[0].text.contains(QStringLiteral("BAD.LOG")));
        QCOMPARE(FormPasek, nullptr);
        QVERIFY(edit(form, "Edit2")->text().isEmpty());
    }

    void pickerConfirmsAndCancels() {
        TFormGlowna form;
        QLineEdit* edit1 = edit(form, "Edit1");
        {
            ModalWatcher watcher;  // no answer: the dialog is cancelled
            edit1->setText(QStringLiteral("typed.adi"));
            click(form, "WybierzAdif");
            QCOMPARE(watcher.captions().size(), 1);
        }
        QCOMPARE(edit1->text(), QString());  // nothing chosen yet: emptied

        pick(form, adifPath_);
        QCOMPARE(edit1->text(), adifPath_);
        QCOMPARE(form.pickedAdifFile(), adifPath_);
        QCOMPARE(QDir::currentPath(), QFileInfo(adifPath_).absolutePath());

        // Moved away from the picked file's folder again, so that the last check can tell whether
        // a cancelled picker leaves the current directory alone.
        QDir::setCurrent(startDir_);
        edit1->setText(QStringLiteral("typed.adi"));
        {
            ModalWatcher watcher;
            click(form, "Button3");
        }
        QCOMPARE(edit1->text(), adifPath_);  // the earlier choice comes back
        QCOMPARE(QDir::currentPath(), startDir_);
    }

    // The filter "ADIF file (*.ADI)" lists .adi files whatever the case of their extension.
    void pickerListsAdiFilesInAnyCase() {
        // A folder of its own, so that the list holds nothing but these five names: three to be
        // shown, and "d.txt" and "e.adif" to be left out.
        TempDir folder;
        for (const char* name : {"a.adi", "B.Adi", "C.ADI", "d.txt", "e.adif"}) {
            writeBytes(folder / name, "x");
        }
        TFormGlowna form;
        QStringList listed;
        ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("ADIF file (*.ADI)")});
            dialog.setDirectory(qstr(folder.path()));
            auto* model = dialog.findChild<QFileSystemModel*>();
            const QModelIndex root = model->index(qstr(folder.path()));
            // QFileSystemModel reads a folder in the background, so its rows arrive some time
            // after setDirectory; the wait keeps the event loop running until three are there, for
            // 3 seconds at the longest.
            QVERIFY(QTest::qWaitFor([&] { return model->rowCount(root) >= 3; }, 3000));
            for (int row = 0; row < model->rowCount(root); ++row) {
                listed.append(model->index(row, 0, root).data().toString());
            }
            dialog.reject();
        });
        click(form, "Button3");
        listed.sort();
        // The sort goes by character code, which puts capitals before small letters: B (66), C
        // (67), a (97).
        QCOMPARE(listed, (QStringList{"B.Adi", "C.ADI", "a.adi"}));
    }

    void splittingThroughTheButtons() {
        TFormGlowna form;
        // The order matters: the picker sets Edit1 and the current directory, Button1 makes the
        // LOG file and puts its name into Edit2, and Sortlog then splits that file.
        pick(form, adifPath_);
        {
            // Ends before the next watcher starts, so the box about the created LOG file is not
            // counted among those of the splitting.
            ModalWatcher watcher;
            click(form, "Button1");
        }
        ModalWatcher watcher;
        ShownWindows<TFormPasek> progress;
        click(form, "Sortlog");

        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("Informacja.."));
        QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kSplitDone));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Information);
        QCOMPARE(progress.captions, allTxtCaptions());
        QCOMPARE(FormPasek, nullptr);
        // The TXT files lie in the folder the picker made current.
        const QDir folder(QFileInfo(adifPath_).absolutePath());
        // The pattern takes names of a single character before ".TXT". Initials without any
        // contact count as well, since their files are made but stay empty.
        QCOMPARE(folder.entryList({QStringLiteral("?.TXT")}, QDir::Files).size(), 36);
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("S.TXT"))).size() > 0);
        // QFileInfo gives size 0 for a missing file too, so this says only that Q.TXT has no
        // content; the count above speaks for the files being there.
        QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("Q.TXT"))).size(), 0);
    }

    // Three failures in turn on one window, each getting one step further than the last: no LOG
    // name, then a name but no picked ADIF file, then both but no LOG file on disk.
    void splittingRefusalsAndErrors() {
        TFormGlowna form;
        ShownWindows<TFormPasek> progress;
        {
            ModalWatcher watcher;  // Edit2 empty
            click(form, "Button5");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, text("Błąd"));
            QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kNoLogFile));
            QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        }
        {
            ModalWatcher watcher;  // no ADIF file picked yet: the standard error box
            edit(form, "Edit2")->setText(qstr(dir_ / "none.LOG"));
            click(form, "Button5");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
            QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        }
        QVERIFY(progress.captions.isEmpty());
        // Changes Edit1 and the current directory but not Edit2, which still names none.LOG for
        // the next click.
        pick(form, adifPath_);
        {
            ModalWatcher watcher;  // the LOG file is missing: the first pass fails
            click(form, "Button5");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
            QVERIFY(watcher.boxes()[0].text.contains(QStringLiteral("none.LOG")));
        }
        QVERIFY(progress.captions.isEmpty());  // the window shows once the files are open
        QCOMPARE(FormPasek, nullptr);
    }

    void helpOpensTheFileBesideTheExecutable() {
        UrlRecorder recorder;
        // Sends every file: URL to the recorder instead of the desktop. The setting holds for the
        // whole process, so it is taken back below while the recorder still exists.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        const fs::path helpFile = tarnwick::executableDir() / "Tarnwick.chm";
        // A help file left by an earlier run would spoil the first check, which needs it to be
        // missing.
        fs::remove(helpFile);
        TFormGlowna form;
        ModalWatcher watcher;
        click(form, "Pomoc");  // no help file: nothing at all
        QVERIFY(recorder.urls.isEmpty());

        writeBytes(helpFile, "help");
        trigger(form, "Opis");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(qstr(helpFile))});
        QVERIFY(watcher.captions().isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        fs::remove(helpFile);
    }

    void commandsShowLongLivedWindowsModally() {
        TFormGlowna form;
        // The commands show these windows through their global pointers, so the windows must exist
        // before the first click.
        FormInfo = new TFormInfo;
        FormFTP = new TFormFTP;
        FormKonfFTP = new TFormKonfFTP;
        ModalWatcher watcher;
        watcher.answerDialog([](QDialog& dialog) {
            if (qobject_cast<TFormInfo*>(&dialog) != nullptr) {
                click(dialog, "BitBtn1");  // its own close button
            } else {
                dialog.reject();
            }
        });
        click(form, "Info");
        trigger(form, "About1");
        click(form, "TransferFTP");
        click(form, "WyslijFTP");
        click(form, "KonfFTP");
        trigger(form, "KonfiguracjaFTP1");
        // Six commands for three windows, each window opened twice. The captions are in the order
        // of the calls above, so this also shows which command opens which window.
        QCOMPARE(watcher.captions(),
                 (QStringList{FormInfo->windowTitle(), FormInfo->windowTitle(),
                              FormFTP->windowTitle(), FormFTP->windowTitle(),
                              FormKonfFTP->windowTitle(), FormKonfFTP->windowTitle()}));
        QVERIFY(!FormInfo->isVisible());
        tarnwick::gui::destroyWindows();
    }

    void exitCommandsEndTheProgram_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("Zamknij") << 0;
        QTest::newRow("Koniec programu") << 1;
        QTest::newRow("frame closed") << 2;
    }
    void exitCommandsEndTheProgram() {
        QFETCH(int, command);
        TFormGlowna form;
        // Qt's own rule of quitting when the last window closes looks at visible windows, so the
        // form has to be on screen.
        form.show();
        // Queued, not called here: the command has to come while exec() is running, as there is no
        // event loop to end before that.
        QTimer::singleShot(0, &form, [&form, command] {
            switch (command) {
                case 0:
                    click(form, "BitBtn1");
                    break;
                case 1:
                    trigger(form, "Exit1");
                    break;
                default:
                    form.close();
                    break;
            }
        });
        // Should a command not end the loop, this ends it after 5 seconds with code 1, so the
        // comparison with 0 fails instead of the test hanging.
        QTimer failsafe;
        failsafe.callOnTimeout([] { QCoreApplication::exit(1); });
        failsafe.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

// The .moc file is included because classes with Q_OBJECT are defined in this source file; without
// it their slots, and so the tests, would have no generated code.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
