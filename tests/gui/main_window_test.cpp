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
#include "gui/FTPUnit.h"
#include "gui/Unit1.h"
#include "gui/Unit2.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/help_viewer.h"
#include "gui/startup.h"
#include "tests/gui/window_test_support.h"

namespace fs = std::filesystem;
using namespace tarnwick::test;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QLineEdit* edit(const TFormGlowna& form, const char* name) {
    return control<QLineEdit>(form, name);
}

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
    void open(const QUrl& url) { urls.append(url); }
};

// Removes the help file and the HTML guide beside the executable; returns the help file's path.
fs::path helpFileWithoutGuide() {
    const fs::path folder = tarnwick::executableDir();
    fs::remove(folder / "Tarnwick.chm");
    fs::remove_all(folder / "help");
    return folder / "Tarnwick.chm";
}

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
        ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) { chooseFile(dialog, path); });
        click(form, "Button3");
    }

  private slots:
    void initTestCase() {
        startDir_ = QDir::currentPath();
        adifPath_ = qstr(dir_ / "sp9zzz.adi");
        writeBytes(dir_ / "sp9zzz.adi", kSampleAdif);
    }
    void cleanup() { QDir::setCurrent(startDir_); }

    void enterInEdit1RunsLogCreation() {
        TFormGlowna form;
        ModalWatcher watcher;
        ShownWindows<TFormPasek> progress;
        QLineEdit* edit1 = edit(form, "Edit1");
        QSignalSpy returns(edit1, &QLineEdit::returnPressed);
        edit1->setText(adifPath_);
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
        fs::create_directory(folder / "BAD.LOG");
        TFormGlowna form;
        ModalWatcher watcher;
        edit(form, "Edit1")->setText(qstr(folder / "BAD.ADI"));
        click(form, "Button1");

        QCOMPARE(watcher.boxes().size(), 1);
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
            QVERIFY(QTest::qWaitFor([&] { return model->rowCount(root) >= 3; }, 3000));
            for (int row = 0; row < model->rowCount(root); ++row) {
                listed.append(model->index(row, 0, root).data().toString());
            }
            dialog.reject();
        });
        click(form, "Button3");
        listed.sort();
        QCOMPARE(listed, (QStringList{"B.Adi", "C.ADI", "a.adi"}));
    }

    void splittingThroughTheButtons() {
        TFormGlowna form;
        pick(form, adifPath_);
        {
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
        QCOMPARE(folder.entryList({QStringLiteral("?.TXT")}, QDir::Files).size(), 36);
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("S.TXT"))).size() > 0);
        QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("Q.TXT"))).size(), 0);
    }

    // The split's bar is sized by the picked ADIF file while it exists (LOG creation's count of
    // it reused while it is unchanged), otherwise by the LOG file: a path typed into Edit1 and
    // confirmed by Enter, or a picked file moved away, still splits.
    void splittingSizesItsBar_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<int>("change");  // 0 none, 1 lines added after creation, 2 file removed
        QTest::addColumn<int>("maximum");
        // The sample has 5 lines and gives a LOG file of 4; two lines added make 7.
        QTest::newRow("path typed") << false << 0 << 4;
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
        TFormGlowna form;
        if (picked) {
            pick(form, adif);
        } else {
            QDir::setCurrent(qstr(folder.path()));
            edit(form, "Edit1")->setText(adif);
        }
        {
            ModalWatcher watcher;
            QTest::keyClick(edit(form, "Edit1"), Qt::Key_Return);
        }
        if (change == 1) {
            writeBytes(folder / "sp.adi", std::string(kSampleAdif) + "\r\n\r\n");
        } else if (change == 2) {
            fs::remove(folder / "sp.adi");
        }
        ModalWatcher watcher;
        ShownWindows<TFormPasek> progress;
        QList<int> maxima;
        progress.onShow = [&](TFormPasek& window) { maxima.append(window.maximum()); };
        click(form, "Button5");
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kSplitDone));
        QCOMPARE(maxima, QList<int>(36, maximum));
        QVERIFY(QFileInfo(qstr(folder / "S.TXT")).size() > 0);
    }

    // A drop of one .adi file (any case) picks it as the dialog would; other drops are not taken.
    void dropPicksOneAdifFile_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one .adi") << QStringList{"sp.adi"} << true;
        QTest::newRow("one .ADI") << QStringList{"SP.ADI"} << true;
        QTest::newRow("two files") << QStringList{"sp.adi", "SP.ADI"} << false;
        QTest::newRow("not ADIF") << QStringList{"sp.txt"} << false;
        QTest::newRow("missing") << QStringList{"none.adi"} << false;
    }
    void dropPicksOneAdifFile() {
        QFETCH(QStringList, names);
        QFETCH(bool, taken);
        TempDir folder;
        // The folder is left before it is removed: Windows removes no current folder.
        const auto leave = qScopeGuard([this] { QDir::setCurrent(startDir_); });
        QList<QUrl> urls;
        for (const QString& name : names) {
            if (name != QStringLiteral("none.adi")) {
                writeBytes(folder / name.toStdString(), kSampleAdif);
            }
            urls.append(QUrl::fromLocalFile(qstr(folder / name.toStdString())));
        }
        QMimeData data;
        data.setUrls(urls);
        TFormGlowna form;
        form.show();
        const QPoint at = form.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        const QString expected =
            taken ? QDir::toNativeSeparators(urls.first().toLocalFile()) : QString();
        QCOMPARE(edit(form, "Edit1")->text(), expected);
        QCOMPARE(form.pickedAdifFile(), expected);
        QCOMPARE(QDir::currentPath(),
                 taken ? QDir::fromNativeSeparators(qstr(folder.path())) : startDir_);
    }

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
            ModalWatcher watcher;  // no ADIF file picked yet: sized by the missing LOG file
            edit(form, "Edit2")->setText(qstr(dir_ / "none.LOG"));
            click(form, "Button5");
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
            QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        }
        QVERIFY(progress.captions.isEmpty());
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

#ifdef _WIN32
    // Windows opens Tarnwick.chm with its own viewer, through the shell.
    void helpOpensTheChmThroughTheShell() {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        const fs::path helpFile = helpFileWithoutGuide();
        TFormGlowna form;
        ModalWatcher watcher;

        click(form, "Pomoc");  // no help file, no guide: nothing at all
        QVERIFY(recorder.urls.isEmpty());
        writeBytes(helpFile, "help");
        trigger(form, "Opis");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(qstr(helpFile))});
        QVERIFY(watcher.captions().isEmpty());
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
        fs::create_directory_symlink("/usr/share/mime", xdg / "system" / "mime");
        const QByteArray variables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                        "XDG_CONFIG_DIRS"};
        const char* folders[] = {"data", "config", "system", "system"};
        QList<QByteArray> saved;
        for (int i = 0; i < 4; ++i) {
            saved.append(qgetenv(variables[i]));
            qputenv(variables[i], QByteArray::fromStdString((xdg / folders[i]).string()));
        }
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < 4; ++i) {
                saved[i].isNull() ? qunsetenv(variables[i]) : qputenv(variables[i], saved[i]);
            }
        });
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        const fs::path helpFile = helpFileWithoutGuide();
        const fs::path folder = helpFile.parent_path();
        TFormGlowna form;
        ModalWatcher watcher;
        const auto guideShown = [&form] {
            const auto* window = form.findChild<THelpWindow*>();
            return window != nullptr && window->isVisible() ? window->windowTitle() : QString();
        };

        click(form, "Pomoc");  // no help file, no guide: nothing at all
        writeBytes(helpFile, "help");
        trigger(form, "Opis");  // no viewer for it, no guide: nothing
        QVERIFY(recorder.urls.isEmpty());
        QCOMPARE(guideShown(), QString());

        fs::create_directory(folder / "help");
        writeBytes(folder / "help" / "index.html",
                   "<html><head><title>Pomoc</title></head></html>");
        trigger(form, "Opis");
        QCOMPARE(guideShown(), QStringLiteral("Pomoc"));
        QVERIFY(recorder.urls.isEmpty());

        writeBytes(xdg / "data" / "applications" / "mimeinfo.cache",
                   "[MIME Cache]\napplication/vnd.ms-htmlhelp=chmviewer.desktop;\n");
        click(form, "Pomoc");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(qstr(helpFile))});
        QVERIFY(watcher.captions().isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        fs::remove(helpFile);
        fs::remove_all(folder / "help");
    }
#endif

    // "&Plik" at the left and "&Pomoc" at the right end of one menu bar: Alt+P opens "&Plik",
    // the first menu with that letter; F10 and Left/Right, also inside an open menu, move
    // between the two.
    void menusByKeyboard() {
        TFormGlowna form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* bar = control<QMenuBar>(form, "MainMenu1");
        auto* file = control<QMenu>(form, "File1");
        auto* help = control<QMenu>(form, "Pomoc1");
        QVERIFY(bar->actionGeometry(file->menuAction()).left() < 8);
        QVERIFY(bar->width() - bar->actionGeometry(help->menuAction()).right() < 8);
        const auto openMenu = [] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup != nullptr ? popup->objectName() : QString();
        };

        QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(openMenu(), QStringLiteral("File1"));
        QTest::keyClick(file, Qt::Key_Right);
        QTRY_COMPARE(openMenu(), QStringLiteral("Pomoc1"));
        QTest::keyClick(help, Qt::Key_Left);
        QTRY_COMPARE(openMenu(), QStringLiteral("File1"));
        QTest::keyClick(file, Qt::Key_Escape);
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : static_cast<QWidget*>(bar),
                        Qt::Key_Escape);
        QTRY_COMPARE(openMenu(), QString());

        QTest::keyClick(&form, Qt::Key_F10);  // F10 opens "&Plik"
        QTRY_COMPARE(openMenu(), QStringLiteral("File1"));
        QTest::keyClick(file, Qt::Key_Left);  // round the bar's end
        QTRY_COMPARE(openMenu(), QStringLiteral("Pomoc1"));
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
        TFormGlowna form;
        form.show();
        auto* button = control<QToolButton>(form, "Pomoc");
        const QImage withPicture = button->grab().toImage();
        button->setIcon(QIcon());
        const QImage without = button->grab().toImage();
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
        while (glyphFrom < glyph.width() && columnEmpty(glyphFrom)) {
            ++glyphFrom;
        }
        QCOMPARE(drawnFrom, 3 + glyphFrom);
    }

    void commandsShowLongLivedWindowsModally() {
        TFormGlowna form;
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
        form.show();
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
        QTimer failsafe;
        failsafe.callOnTimeout([] { QCoreApplication::exit(1); });
        failsafe.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
