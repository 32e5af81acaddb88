/*
 * Drives a real main window with simulated clicks, keys, menu triggers and drops, then compares
 * message boxes, progress captions, path boxes and written files with what a user should see.
 * Tests build their own window but share one temporary folder with a sample ADIF file. A
 * ModalWatcher has to exist before the action that opens a modal dialog, because that action
 * returns only after the dialog has closed. Picking or dropping a file also changes the process's
 * current folder, where splitting writes its TXT files, so the starting folder is put back after
 * each test.
 */
#include "gui/main_window.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "base/executable_dir.h"
#include "conversion/log_creation.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/progress_window.h"
#include "gui/server_config_dialog.h"
#include "gui/upload_window.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick::gui;
using namespace tarnwick::test;

namespace {

// Decodes UTF-8 explicitly, so that narrow string constants from the conversion code can be
// compared with the QString texts that the window shows.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QLineEdit* edit(const MainWindow& form, const char* name) {
    return control<QLineEdit>(form, name);
}

// Builds one caption for each initial, in the order of kInitials. Comparing this list with the
// recorded captions therefore checks the order of the split's passes as well as their number.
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
    // Kept in order of arrival and compared as a whole list, so a file opened twice fails a test
    // just as one not opened does.
    QList<QUrl> urls;
  public slots:
    // Qt finds this slot at run time by the name "open" given to setUrlHandler, and needs it to
    // take a single QUrl. Renaming it would still compile, but the handler would no longer be
    // reached.
    void open(const QUrl& url) { urls.append(url); }
};

// Removes the help file and the HTML guide beside the executable; returns the help file's path.
fs::path helpFileWithoutGuide() {
    // Both removal functions report an absent path through their return value instead of throwing,
    // so this works whether or not an interrupted run left files behind.
    const fs::path folder = tarnwick::executableDir();
    fs::remove(folder / "Tarnwick.chm");
    fs::remove_all(folder / "help");
    return folder / "Tarnwick.chm";
}

}  // namespace

// Qt Test runs the private slots as tests, in order of declaration. A slot ending in _data
// supplies the rows for the test of the same name, and pick() stays outside the slots so that it
// is not run as a test itself.
class MainWindowTest : public QObject {
    Q_OBJECT
  private:
    ConfigFolder config_;
    // Lives as long as the test object, so TXT files written here by one test are still present
    // when the next one starts.
    TempDir dir_;
    // The current folder before any test moved it. Some tests also compare against it to show that
    // a cancelled or refused pick left the folder alone.
    QString startDir_;
    // Serves both as the path to pick and as the exact text expected in the path box afterwards.
    QString adifPath_;

    // Picks `path` in the window's ADIF file picker, as a user would.
    void pick(MainWindow& form, const QString& path) {
        // The click below returns only when the dialog has closed, so the watcher must be in place
        // first. For the same reason the lambda may hold references to this method's arguments.
        ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) { chooseFile(dialog, path); });
        click(form, "pickAdifButton");
    }

  private slots:
    // Runs once, before the first test, so the folder recorded here is one that no picker has
    // changed yet.
    void initTestCase() {
        startDir_ = QDir::currentPath();
        adifPath_ = qstr(dir_ / "sp9zzz.adi");
        writeBytes(dir_ / "sp9zzz.adi", kSampleAdif);
    }
    // Qt Test calls this after each test and each data row, also when a failed comparison has made
    // the test return early.
    void cleanup() { QDir::setCurrent(startDir_); }

    void enterInAdifPathCreatesLogFile() {
        MainWindow form;
        ModalWatcher watcher;
        ShownWindows<ProgressWindow> progress;
        QLineEdit* adifPath = edit(form, "adifPathEdit");
        // The spy tells apart two ways of handling Enter: the window taking the key before the
        // edit box gets it, which is wanted here, and the box emitting returnPressed.
        QSignalSpy returns(adifPath, &QLineEdit::returnPressed);
        adifPath->setText(adifPath_);
        QTest::keyClick(adifPath, Qt::Key_Return);

        QCOMPARE(returns.count(), 0);  // the edit box never saw the Enter key
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("Informacja"));
        QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kLogCreated));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Information);
        // The expected name comes from the conversion code's own naming function, so this test
        // covers the window's use of the name and not the naming rule.
        const QString logName =
            QString::fromStdString(tarnwick::logFileNameFor(adifPath_.toStdString()));
        QCOMPARE(edit(form, "logPathEdit")->text(), logName);
        QVERIFY(QFileInfo(logName).size() > 0);
        // The captions were recorded while the progress window was open. By now it must be gone
        // again, which the next line confirms.
        QCOMPARE(progress.captions, QStringList{text("Tworzę plik źródłowy LOG - czekaj..")});
        QVERIFY(!anyShown<ProgressWindow>());

        QTest::keyClick(adifPath, Qt::Key_X);  // other keys reach the edit box
        QVERIFY(adifPath->text().endsWith(QLatin1Char('x')));
        // Typing the x left the cursor behind it, so Left has room to move. A swallowed key would
        // leave the position equal to the stored one.
        const int cursor = adifPath->cursorPosition();
        QTest::keyClick(adifPath, Qt::Key_Left);
        QCOMPARE(adifPath->cursorPosition(), cursor - 1);
    }

    void logCreationRefusals_data() {
        QTest::addColumn<QString>("adifPath");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << text(tarnwick::kNoAdifSelected);
        const QString missing = QStringLiteral("nie_ma/brak.adi");
        // The message quotes the path just as it was typed, relative and with its slash: Plik
        // "nie_ma/brak.adi" nie znaleziony!
        QTest::newRow("missing") << missing
                                 << text("Plik \"") + missing + text("\" nie znaleziony!");
    }
    void logCreationRefusals() {
        QFETCH(QString, adifPath);
        QFETCH(QString, message);
        MainWindow form;
        ModalWatcher watcher;
        ShownWindows<ProgressWindow> progress;
        edit(form, "adifPathEdit")->setText(adifPath);
        // Gives the box a value to lose. If it started empty, a refusal that wrongly cleared it
        // would go unnoticed.
        edit(form, "logPathEdit")->setText(QStringLiteral("earlier.LOG"));
        click(form, "createLogToolButton");

        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, text("Błąd"));
        QCOMPARE(watcher.boxes()[0].text, message);
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        QVERIFY(progress.captions.isEmpty());
        QCOMPARE(edit(form, "logPathEdit")->text(), QStringLiteral("earlier.LOG"));
    }

    // A LOG file that cannot be created (a folder holds its name): the standard error box,
    // the progress window closed, the LOG path box unchanged.
    void logCreationErrorShowsStandardErrorBox() {
        TempDir folder;
        writeBytes(folder / "BAD.ADI", kSampleAdif);
        // A folder with the LOG file's name makes creating the file fail whatever rights the user
        // has, which a read-only file would not do for an administrator.
        fs::create_directory(folder / "BAD.LOG");
        MainWindow form;
        ModalWatcher watcher;
        edit(form, "adifPathEdit")->setText(qstr(folder / "BAD.ADI"));
        click(form, "createLogButton");

        QCOMPARE(watcher.boxes().size(), 1);
        // Errors thrown during the work appear under the application's title, here the name of the
        // test program, whereas the refusals tested above are headed "Błąd".
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        // The system words the reason differently from one platform to another, so only the
        // closing full stop and the file's name are compared.
        QVERIFY(watcher.boxes()[0].text.endsWith(QLatin1Char('.')));
        QVERIFY(watcher.boxes()[0].text.contains(QStringLiteral("BAD.LOG")));
        QVERIFY(!anyShown<ProgressWindow>());
        QVERIFY(edit(form, "logPathEdit")->text().isEmpty());
    }

    // Typed text does not count as a choice. Cancelling the picker puts the last picked path back,
    // so "typed.adi" is replaced by an empty string the first time and by the sample's path the
    // second time.
    void pickerConfirmsAndCancels() {
        MainWindow form;
        QLineEdit* adifPath = edit(form, "adifPathEdit");
        {
            ModalWatcher watcher;  // no answer: the dialog is cancelled
            adifPath->setText(QStringLiteral("typed.adi"));
            click(form, "pickAdifToolButton");
            QCOMPARE(watcher.captions().size(), 1);
        }
        QCOMPARE(adifPath->text(), QString());  // nothing chosen yet: emptied

        pick(form, adifPath_);
        QCOMPARE(adifPath->text(), adifPath_);
        QCOMPARE(form.pickedAdifFile(), adifPath_);
        QCOMPARE(QDir::currentPath(), QFileInfo(adifPath_).absolutePath());

        // Moves away from the picked file's folder, so that the last comparison can tell whether
        // cancelling changed the current folder again.
        QDir::setCurrent(startDir_);
        adifPath->setText(QStringLiteral("typed.adi"));
        {
            ModalWatcher watcher;
            click(form, "pickAdifButton");
        }
        QCOMPARE(adifPath->text(), adifPath_);  // the earlier choice comes back
        QCOMPARE(QDir::currentPath(), startDir_);
    }

    // The filter "ADIF file (*.ADI)" lists .adi files whatever the case of their extension.
    void pickerListsAdiFilesInAnyCase() {
        TempDir folder;
        // Three names match the filter in different cases. The other two must stay out: "d.txt"
        // has another extension and "e.adif" one that merely begins with the wanted letters.
        for (const char* name : {"a.adi", "B.Adi", "C.ADI", "d.txt", "e.adif"}) {
            writeBytes(folder / name, "x");
        }
        MainWindow form;
        QStringList listed;
        ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("ADIF file (*.ADI)")});
            dialog.setDirectory(qstr(folder.path()));
            auto* model = dialog.findChild<QFileSystemModel*>();
            const QModelIndex root = model->index(qstr(folder.path()));
            // QFileSystemModel reads a folder in the background, so its rows arrive some time
            // after the directory is set. Waiting for at least 3, not exactly 3, lets a surplus
            // row through to the comparison at the end, which then names it.
            QVERIFY(QTest::qWaitFor([&] { return model->rowCount(root) >= 3; }, 3000));
            for (int row = 0; row < model->rowCount(root); ++row) {
                listed.append(model->index(row, 0, root).data().toString());
            }
            // Ends the modal loop in which the click below is waiting.
            dialog.reject();
        });
        click(form, "pickAdifButton");
        // The default sort is case-sensitive and puts capitals before small letters, giving B, C,
        // a whatever order the dialog used.
        listed.sort();
        QCOMPARE(listed, (QStringList{"B.Adi", "C.ADI", "a.adi"}));
    }

    void splittingThroughTheButtons() {
        MainWindow form;
        pick(form, adifPath_);
        {
            // Splitting needs a LOG file, so one is created first. This watcher ends with the
            // block, which keeps the box about the created LOG out of the count made after the
            // split.
            ModalWatcher watcher;
            click(form, "createLogButton");
        }
        ModalWatcher watcher;
        ShownWindows<ProgressWindow> progress;
        click(form, "splitLogToolButton");

        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("Informacja.."));
        QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kSplitDone));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Information);
        QCOMPARE(progress.captions, allTxtCaptions());
        QVERIFY(!anyShown<ProgressWindow>());
        // The TXT files lie in the folder the picker made current.
        const QDir folder(QFileInfo(adifPath_).absolutePath());
        // The pattern matches names of one character before the extension. A file is written for
        // each of the 36 initials, including those for which the sample has nothing.
        QCOMPARE(folder.entryList({QStringLiteral("?.TXT")}, QDir::Files).size(), 36);
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("S.TXT"))).size() > 0);
        // QFileInfo reports 0 for an absent file too, so this line alone does not show that the
        // empty file exists. The count above covers existence for the set as a whole.
        QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("Q.TXT"))).size(), 0);
    }

    // The split's bar is sized by the picked ADIF file while it exists (LOG creation's count of
    // it reused while it is unchanged), otherwise by the LOG file: a path typed into the ADIF box
    // and confirmed by Enter, or a picked file moved away, still splits.
    void splittingSizesItsBar_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<int>("change");  // 0 none, 1 lines added after creation, 2 file removed
        QTest::addColumn<int>("maximum");
        // The sample has 5 lines and gives a LOG file of 4; two lines added make 7.
        QTest::newRow("path typed") << false << 0 << 4;
        // The three picked rows differ only in what happens to the ADIF file between creating the
        // LOG and splitting it, so each expected maximum points to one source: 5 the earlier
        // count, 7 a new count, 4 the LOG file.
        QTest::newRow("picked file") << true << 0 << 5;
        QTest::newRow("picked file changed") << true << 1 << 7;
        QTest::newRow("picked file gone") << true << 2 << 4;
    }
    void splittingSizesItsBar() {
        QFETCH(bool, picked);
        QFETCH(int, change);
        QFETCH(int, maximum);
        TempDir folder;
        const QString adif = qstr(folder / "sp.adi");
        writeBytes(folder / "sp.adi", kSampleAdif);
        MainWindow form;
        if (picked) {
            pick(form, adif);
        } else {
            // Picking would have made this folder current. The typed path does not, so it is done
            // by hand, because S.TXT is looked for here at the end.
            QDir::setCurrent(qstr(folder.path()));
            edit(form, "adifPathEdit")->setText(adif);
        }
        {
            ModalWatcher watcher;
            // Creates the LOG file and fills in its path, which the split below needs. The watcher
            // around it takes the resulting information box.
            QTest::keyClick(edit(form, "adifPathEdit"), Qt::Key_Return);
        }
        if (change == 1) {
            // The two added line ends turn 5 lines into 7 while the LOG file stays as it was. A
            // maximum of 5 would therefore mean that the outdated count was reused.
            writeBytes(folder / "sp.adi", std::string(kSampleAdif) + "\r\n\r\n");
        } else if (change == 2) {
            fs::remove(folder / "sp.adi");
        }
        ModalWatcher watcher;
        ShownWindows<ProgressWindow> progress;
        QList<int> maxima;
        // The maximum is read as each progress window appears, since the windows are closed again
        // by the time the click returns.
        progress.onShow = [&](ProgressWindow& window) { maxima.append(window.maximum()); };
        click(form, "splitLogButton");
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kSplitDone));
        // Expects 36 copies of the same number, one for each TXT file: the bar must have the same
        // size in every pass, not just in the first.
        QCOMPARE(maxima, QList<int>(36, maximum));
        QVERIFY(QFileInfo(qstr(folder / "S.TXT")).size() > 0);
    }

    // A drop of one .adi file (any case) picks it as the dialog would; other drops are not taken.
    void dropPicksOneAdifFile_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one .adi") << QStringList{"sp.adi"} << true;
        QTest::newRow("one .ADI") << QStringList{"SP.ADI"} << true;
        // Where the file system ignores case, both names refer to one file, but the drop still
        // carries two URLs, so the row holds there too.
        QTest::newRow("two files") << QStringList{"sp.adi", "SP.ADI"} << false;
        QTest::newRow("not ADIF") << QStringList{"sp.txt"} << false;
        QTest::newRow("missing") << QStringList{"none.adi"} << false;
    }
    void dropPicksOneAdifFile() {
        QFETCH(QStringList, names);
        QFETCH(bool, taken);
        // Declared before the guard below on purpose. Locals are destroyed in reverse order, so
        // the guard leaves the folder before this object removes it.
        TempDir folder;
        // The folder is left before it is removed: Windows removes no current folder.
        const auto leave = qScopeGuard([this] { QDir::setCurrent(startDir_); });
        QList<QUrl> urls;
        for (const QString& name : names) {
            // The "missing" row has the right extension but no file behind it, so a test of the
            // name alone would wrongly accept it.
            if (name != QStringLiteral("none.adi")) {
                writeBytes(folder / name.toStdString(), kSampleAdif);
            }
            urls.append(QUrl::fromLocalFile(qstr(folder / name.toStdString())));
        }
        QMimeData data;
        data.setUrls(urls);
        MainWindow form;
        form.show();
        const QPoint at = form.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so its accepted flag can be read on the
        // next line.
        QApplication::sendEvent(&form, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        // In a real drag, no drop follows a refused enter event. Sending one regardless shows that
        // the drop handler turns unsuitable data away by itself.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        // The path box uses the platform's separators while QDir::currentPath() uses forward
        // slashes, hence the opposite conversions in the comparisons below.
        const QString expected =
            taken ? QDir::toNativeSeparators(urls.first().toLocalFile()) : QString();
        QCOMPARE(edit(form, "adifPathEdit")->text(), expected);
        QCOMPARE(form.pickedAdifFile(), expected);
        QCOMPARE(QDir::currentPath(),
                 taken ? QDir::fromNativeSeparators(qstr(folder.path())) : startDir_);
    }

    void splittingRefusalsAndErrors() {
        MainWindow form;
        ShownWindows<ProgressWindow> progress;
        {
            ModalWatcher watcher;  // the LOG path box empty
            click(form, "splitLogButton");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, text("Błąd"));
            QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kNoLogFile));
            QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        }
        {
            ModalWatcher watcher;  // no ADIF file picked yet: sized by the missing LOG file
            // This path stays in the box for the last block as well, where the error text must
            // name the same file.
            edit(form, "logPathEdit")->setText(qstr(dir_ / "none.LOG"));
            click(form, "splitLogButton");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
            QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        }
        QVERIFY(progress.captions.isEmpty());
        // With an existing ADIF file picked, the bar can be sized, so the failure moves on from
        // the sizing to the opening of the LOG file.
        pick(form, adifPath_);
        {
            ModalWatcher watcher;  // the LOG file is missing: the first pass fails
            click(form, "splitLogButton");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
            QVERIFY(watcher.boxes()[0].text.contains(QStringLiteral("none.LOG")));
        }
        QVERIFY(progress.captions.isEmpty());  // the window shows once the files are open
        QVERIFY(!anyShown<ProgressWindow>());
    }

#ifdef _WIN32
    // Windows opens Tarnwick.chm with its own viewer, through the shell.
    void helpOpensTheChmThroughTheShell() {
        UrlRecorder recorder;
        // Sends file URLs to the recorder instead of the desktop, so no real viewer starts during
        // the test.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        const fs::path helpFile = helpFileWithoutGuide();
        MainWindow form;
        ModalWatcher watcher;

        click(form, "helpToolButton");  // no help file, no guide: nothing at all
        QVERIFY(recorder.urls.isEmpty());
        writeBytes(helpFile, "help");
        trigger(form, "showHelpAction");
        // Exactly one entry shows both that this command opened the file and that the click before
        // it opened nothing.
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(qstr(helpFile))});
        QVERIFY(watcher.captions().isEmpty());
        // The handler is registered for the whole process, so it is taken out before later tests
        // run.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        fs::remove(helpFile);
    }
#else
    // Tarnwick.chm beside the executable goes to the desktop when the desktop's associations
    // name a viewer for it; otherwise the HTML guide there shows in the program's own window;
    // with neither, nothing is shown.
    void helpOpensTheChmWithAViewerElseTheGuide() {
        // A desktop of its own: no associations but those the test writes, the system's MIME
        // database kept.
        TempDir xdg;
        for (const char* name : {"data/applications", "config", "system"}) {
            fs::create_directories(xdg / name);
        }
        // Without the MIME database the .chm extension could not be matched to its type, and the
        // association written further down would have nothing to apply to.
        fs::create_directory_symlink("/usr/share/mime", xdg / "system" / "mime");
        const QByteArray variables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                        "XDG_CONFIG_DIRS"};
        // Paired by index with the variables above. Both lists of system folders point to
        // "system", which holds the MIME link and no associations.
        const char* folders[] = {"data", "config", "system", "system"};
        QList<QByteArray> saved;
        for (int i = 0; i < 4; ++i) {
            saved.append(qgetenv(variables[i]));
            qputenv(variables[i], QByteArray::fromStdString((xdg / folders[i]).string()));
        }
        // Runs on early returns too, so a failed comparison does not leave the process with the
        // test's desktop settings. The locals it refers to were declared earlier and so outlive
        // it.
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < 4; ++i) {
                // qgetenv returns a null array for a variable that was not set, as opposed to one
                // set to an empty value. Such a variable is removed again, not set to nothing.
                saved[i].isNull() ? qunsetenv(variables[i]) : qputenv(variables[i], saved[i]);
            }
        });
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        const fs::path helpFile = helpFileWithoutGuide();
        const fs::path folder = helpFile.parent_path();
        MainWindow form;
        ModalWatcher watcher;
        // Gives the title only of a help window that exists and is visible, so an empty string
        // stands for "no guide on screen". The title itself comes from the page, "Pomoc" in the
        // one written below.
        const auto guideShown = [&form] {
            const auto* window = form.findChild<HelpWindow*>();
            return window != nullptr && window->isVisible() ? window->windowTitle() : QString();
        };

        click(form, "helpToolButton");  // no help file, no guide: nothing at all
        writeBytes(helpFile, "help");
        trigger(form, "showHelpAction");  // no viewer for it, no guide: nothing
        QVERIFY(recorder.urls.isEmpty());
        QCOMPARE(guideShown(), QString());

        fs::create_directory(folder / "help");
        writeBytes(folder / "help" / "index.html",
                   "<html><head><title>Pomoc</title></head></html>");
        trigger(form, "showHelpAction");
        QCOMPARE(guideShown(), QStringLiteral("Pomoc"));
        QVERIFY(recorder.urls.isEmpty());

        // Naming a viewer for the .chm type is enough for the test; no chmviewer.desktop is
        // created. The window already exists at this point, so it has to look for a viewer at each
        // command and cannot rely on an answer from its start.
        writeBytes(xdg / "data" / "applications" / "mimeinfo.cache",
                   "[MIME Cache]\napplication/vnd.ms-htmlhelp=chmviewer.desktop;\n");
        click(form, "helpToolButton");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(qstr(helpFile))});
        QVERIFY(watcher.captions().isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // These lie beside the executable and not in a temporary folder, so they have to be
        // removed by hand.
        fs::remove(helpFile);
        fs::remove_all(folder / "help");
    }
#endif

    // "&Plik" at the left and "&Pomoc" at the right end of one menu bar: Alt+P opens "&Plik",
    // the first menu with that letter; F10 and Left/Right, also inside an open menu, move
    // between the two.
    void menusByKeyboard() {
        MainWindow form;
        form.show();
        // Menu shortcuts are handled only in the active window, so the test waits for activation
        // before sending keys.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* bar = control<QMenuBar>(form, "mainMenu");
        auto* file = control<QMenu>(form, "fileMenu");
        auto* help = control<QMenu>(form, "helpMenu");
        // A tolerance of 8 pixels leaves room for the margins that different styles put around a
        // menu bar.
        QVERIFY(bar->actionGeometry(file->menuAction()).left() < 8);
        QVERIFY(bar->width() - bar->actionGeometry(help->menuAction()).right() < 8);
        const auto openMenu = [] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup != nullptr ? popup->objectName() : QString();
        };

        QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
        // The comparison is retried while the event loop runs, since a menu may open only after
        // the key event has been handled.
        QTRY_COMPARE(openMenu(), QStringLiteral("fileMenu"));
        QTest::keyClick(file, Qt::Key_Right);
        QTRY_COMPARE(openMenu(), QStringLiteral("helpMenu"));
        QTest::keyClick(help, Qt::Key_Left);
        QTRY_COMPARE(openMenu(), QStringLiteral("fileMenu"));
        QTest::keyClick(file, Qt::Key_Escape);
        // After the first Escape the menu may still be open, or just the bar may be active. The
        // second goes to whichever it is, so the next part starts with neither.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : static_cast<QWidget*>(bar),
                        Qt::Key_Escape);
        QTRY_COMPARE(openMenu(), QString());

        QTest::keyClick(&form, Qt::Key_F10);  // F10 opens "&Plik"
        QTRY_COMPARE(openMenu(), QStringLiteral("fileMenu"));
        QTest::keyClick(file, Qt::Key_Left);  // round the bar's end
        QTRY_COMPARE(openMenu(), QStringLiteral("helpMenu"));
        QTest::keyClick(help, Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_COMPARE(openMenu(), QString());

        QTest::keyClick(&form, Qt::Key_Alt);  // Alt alone selects "&Plik" without opening it
        QTRY_COMPARE(bar->activeAction(), file->menuAction());
        QCOMPARE(openMenu(), QString());
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction(), help->menuAction());
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(bar->activeAction(), file->menuAction());
        QTest::keyClick(bar, Qt::Key_Escape);
    }

    // The "Pomoc" picture stands 3 pixels from the button's left edge.
    void helpPictureHasItsMargin() {
        MainWindow form;
        form.show();
        auto* button = control<QToolButton>(form, "helpToolButton");
        // Finds the picture by comparing two grabs of the same button, with and without it. The
        // first column with a differing pixel is where the picture begins, whatever background the
        // style draws.
        const QImage withPicture = button->grab().toImage();
        // Without a picture the button would draw its action's text in its place.
        button->setIcon(QIcon());
        button->setText(QString());
        const QImage without = button->grab().toImage();
        // Stays at -1 if the grabs are identical. The final comparison then fails, because the
        // expected value is at least 3.
        int drawnFrom = -1;
        for (int x = 0; x < withPicture.width() && drawnFrom < 0; ++x) {
            for (int y = 0; y < withPicture.height(); ++y) {
                if (withPicture.pixel(x, y) != without.pixel(x, y)) {
                    drawnFrom = x;
                    break;
                }
            }
        }
        const QImage glyph(QStringLiteral(":/pictures/pomoc.png"));
        int glyphFrom = 0;
        const auto columnEmpty = [&glyph](int x) {
            for (int y = 0; y < glyph.height(); ++y) {
                if (qAlpha(glyph.pixel(x, y)) != 0) {
                    return false;
                }
            }
            return true;
        };
        // Skips the transparent columns at the left of the picture, which leave no trace in the
        // grab. With two such columns the first visible difference is expected at 3 + 2 = 5.
        while (glyphFrom < glyph.width() && columnEmpty(glyphFrom)) {
            ++glyphFrom;
        }
        QCOMPARE(drawnFrom, 3 + glyphFrom);
    }

    void commandsShowLongLivedWindowsModally() {
        MainWindow form;
        AboutDialog about;
        UploadWindow upload;
        ServerConfigDialog serverConfig;
        // The dialogs remain locals of this test and the window gets only their addresses. Each is
        // opened twice below, so closing one must not destroy it.
        form.setDialogs({&about, &upload, &serverConfig});
        ModalWatcher watcher;
        watcher.answerDialog([](QDialog& dialog) {
            if (qobject_cast<AboutDialog*>(&dialog) != nullptr) {
                // Leaves through the dialog's own button, which shows that the button ends the
                // modal run. The other two are simply rejected.
                click(dialog, "closeButton");  // its own close button
            } else {
                dialog.reject();
            }
        });
        click(form, "aboutToolButton");
        trigger(form, "showAboutAction");
        click(form, "uploadToolButton");
        click(form, "uploadButton");
        click(form, "serverConfigToolButton");
        trigger(form, "configureServersAction");
        // One caption for each command, in the order given, so a command that opens the wrong
        // window or none shifts the list.
        QCOMPARE(watcher.captions(),
                 (QStringList{about.windowTitle(), about.windowTitle(), upload.windowTitle(),
                              upload.windowTitle(), serverConfig.windowTitle(),
                              serverConfig.windowTitle()}));
        QVERIFY(!about.isVisible());
    }

    void exitCommandsEndTheProgram_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("Zamknij") << 0;
        QTest::newRow("Koniec programu") << 1;
        QTest::newRow("frame closed") << 2;
    }
    void exitCommandsEndTheProgram() {
        QFETCH(int, command);
        MainWindow form;
        form.show();
        // exec() below blocks, so the command is queued to run once the event loop has started.
        QTimer::singleShot(0, &form, [&form, command] {
            switch (command) {
                case 0:
                    click(form, "closeButton");
                    break;
                case 1:
                    trigger(form, "quitAction");
                    break;
                default:
                    form.close();
                    break;
            }
        });
        QTimer failsafe;
        // Turns a command that fails to end the program into a failed comparison, 1 against 0,
        // after 5 seconds instead of a test that hangs.
        failsafe.callOnTimeout([] { QCoreApplication::exit(1); });
        failsafe.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

// The .moc file is included below because classes with Q_OBJECT are defined in this source file
// and not in a header; their generated code needs those definitions.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
