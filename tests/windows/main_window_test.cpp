#include <QDesktopServices>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "conversion/log_creation.h"
#include "conversion/log_splitting.h"
#include "gui/FTPUnit.h"
#include "gui/Unit1.h"
#include "gui/Unit2.h"
#include "gui/Unit3.h"
#include "gui/Unit4.h"
#include "gui/startup.h"
#include "modal_helpers.h"
#include "window_probes.h"

using tarnwick::test::ModalWatcher;
using tarnwick::test::ShownWindows;
using tarnwick::test::writeFile;

namespace {

const QByteArray kAdif =
    "Log of SP9ZZZ <ADIF_VER:5>2.2.0 <EOH>\r\n"
    "<QSO_DATE:8>20090115 <BAND:3>20M <MODE:3>SSB <CALL:5>SP9AB <EOR>\r\n"
    "<QSO_DATE:8>20090116 <BAND:3>40M <MODE:2>CW <CALL:4>DL1X <EOR>\r\n"
    "<QSO_DATE:8>20090117 <BAND:3>80M <MODE:3>SSB <CALL:5>9A1AA <EOR>\r\n";

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList allTxtCaptions() {
    QStringList captions;
    for (const char c : QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        captions.append(text("Tworzę plik ") + QChar::fromLatin1(c) + QStringLiteral(".TXT"));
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

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;
    QString startDir_;
    QString adifPath_;

    // Picks `path` in the window's ADIF file picker, as a user would.
    void pick(TFormGlowna& form, const QString& path) {
        ModalWatcher watcher;
        watcher.answerFileDialog(
            [&](QFileDialog& dialog) { tarnwick::test::chooseFile(dialog, path); });
        form.Button3->click();
    }

  private slots:
    void initTestCase() {
        startDir_ = QDir::currentPath();
        adifPath_ = dir_.filePath(QStringLiteral("sp9zzz.adi"));
        QVERIFY(writeFile(adifPath_, kAdif));
    }
    void cleanup() { QDir::setCurrent(startDir_); }

    void enterInEdit1RunsLogCreation() {
        TFormGlowna form;
        ModalWatcher watcher;
        ShownWindows<TFormPasek> progress;
        QSignalSpy returns(form.Edit1, &QLineEdit::returnPressed);
        form.Edit1->setText(adifPath_);
        QTest::keyClick(form.Edit1, Qt::Key_Return);

        QCOMPARE(returns.count(), 0);  // the edit box never saw the Enter key
        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("Informacja"));
        QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kLogCreated));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Information);
        const QString logName =
            QString::fromStdString(tarnwick::logFileNameFor(adifPath_.toStdString()));
        QCOMPARE(form.Edit2->text(), logName);
        QVERIFY(QFileInfo(logName).size() > 0);
        QCOMPARE(progress.captions, QStringList{text("Tworzę plik źródłowy LOG - czekaj..")});
        QCOMPARE(FormPasek, nullptr);

        QTest::keyClick(form.Edit1, Qt::Key_X);  // other keys reach the edit box
        QVERIFY(form.Edit1->text().endsWith(QLatin1Char('x')));
        const int cursor = form.Edit1->cursorPosition();
        QTest::keyClick(form.Edit1, Qt::Key_Left);
        QCOMPARE(form.Edit1->cursorPosition(), cursor - 1);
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
        form.Edit1->setText(edit1);
        form.Edit2->setText(QStringLiteral("earlier.LOG"));
        form.TworzLOG->click();

        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, text("Błąd"));
        QCOMPARE(watcher.boxes()[0].text, message);
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        QVERIFY(progress.captions.isEmpty());
        QCOMPARE(form.Edit2->text(), QStringLiteral("earlier.LOG"));
    }

    // A LOG file that cannot be created (a folder holds its name): the standard error box,
    // the progress window closed, Edit2 unchanged.
    void logCreationErrorShowsTheStandardErrorBox() {
        QTemporaryDir folder;
        const QString adif = folder.filePath(QStringLiteral("BAD.ADI"));
        QVERIFY(writeFile(adif, kAdif));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("BAD.LOG")));
        TFormGlowna form;
        ModalWatcher watcher;
        form.Edit1->setText(adif);
        form.Button1->click();

        QCOMPARE(watcher.boxes().size(), 1);
        QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
        QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        QVERIFY(watcher.boxes()[0].text.endsWith(QLatin1Char('.')));
        QVERIFY(watcher.boxes()[0].text.contains(QStringLiteral("BAD.LOG")));
        QCOMPARE(FormPasek, nullptr);
        QVERIFY(form.Edit2->text().isEmpty());
    }

    void pickerConfirmsAndCancels() {
        TFormGlowna form;
        {
            ModalWatcher watcher;  // no answer: the dialog is cancelled
            form.Edit1->setText(QStringLiteral("typed.adi"));
            form.WybierzAdif->click();
            QCOMPARE(watcher.captions().size(), 1);
        }
        QCOMPARE(form.Edit1->text(), QString());  // nothing chosen yet: emptied

        pick(form, adifPath_);
        QCOMPARE(form.Edit1->text(), adifPath_);
        QCOMPARE(form.pickedAdifFile(), adifPath_);
        QCOMPARE(QDir::currentPath(), QFileInfo(adifPath_).absolutePath());

        QDir::setCurrent(startDir_);
        form.Edit1->setText(QStringLiteral("typed.adi"));
        {
            ModalWatcher watcher;
            form.Button3->click();
        }
        QCOMPARE(form.Edit1->text(), adifPath_);  // the earlier choice comes back
        QCOMPARE(QDir::currentPath(), startDir_);
    }

    // The filter "ADIF file (*.ADI)" lists .adi files whatever the case of their extension.
    void pickerListsAdiFilesInAnyCase() {
        QTemporaryDir folder;
        for (const char* name : {"a.adi", "B.Adi", "C.ADI", "d.txt", "e.adif"}) {
            QVERIFY(writeFile(folder.filePath(QString::fromLatin1(name)), "x"));
        }
        TFormGlowna form;
        QStringList listed;
        ModalWatcher watcher;
        watcher.answerFileDialog([&](QFileDialog& dialog) {
            QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("ADIF file (*.ADI)")});
            dialog.setDirectory(folder.path());
            auto* model = dialog.findChild<QFileSystemModel*>();
            const QModelIndex root = model->index(folder.path());
            QVERIFY(QTest::qWaitFor([&] { return model->rowCount(root) >= 3; }, 3000));
            for (int row = 0; row < model->rowCount(root); ++row) {
                listed.append(model->index(row, 0, root).data().toString());
            }
            dialog.reject();
        });
        form.Button3->click();
        listed.sort();
        QCOMPARE(listed, (QStringList{"B.Adi", "C.ADI", "a.adi"}));
    }

    void splittingThroughTheButtons() {
        TFormGlowna form;
        pick(form, adifPath_);
        {
            ModalWatcher watcher;
            form.Button1->click();
        }
        ModalWatcher watcher;
        ShownWindows<TFormPasek> progress;
        form.Sortlog->click();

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

    void splittingRefusalsAndErrors() {
        TFormGlowna form;
        ShownWindows<TFormPasek> progress;
        {
            ModalWatcher watcher;  // Edit2 empty
            form.Button5->click();
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, text("Błąd"));
            QCOMPARE(watcher.boxes()[0].text, text(tarnwick::kNoLogFile));
            QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        }
        {
            ModalWatcher watcher;  // no ADIF file picked yet: the standard error box
            form.Edit2->setText(dir_.filePath(QStringLiteral("none.LOG")));
            form.Button5->click();
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
            QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
        }
        QVERIFY(progress.captions.isEmpty());
        pick(form, adifPath_);
        {
            ModalWatcher watcher;  // the LOG file is missing: the first pass fails
            form.Button5->click();
            QCOMPARE(watcher.boxes().size(), 1);
            QCOMPARE(watcher.boxes()[0].caption, QStringLiteral("main_window_test"));
            QVERIFY(watcher.boxes()[0].text.contains(QStringLiteral("none.LOG")));
        }
        QVERIFY(progress.captions.isEmpty());  // the window shows once the files are open
        QCOMPARE(FormPasek, nullptr);
    }

    void helpOpensTheHelpFileBesideTheExecutable() {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        const QString helpFile =
            QDir(tarnwick::test::executableFolder()).filePath(QStringLiteral("Tarnwick.chm"));
        QFile::remove(helpFile);
        TFormGlowna form;
        ModalWatcher watcher;
        form.Pomoc->click();  // no help file: nothing at all
        QVERIFY(recorder.urls.isEmpty());

        QVERIFY(writeFile(helpFile, "help"));
        form.Opis->trigger();
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(helpFile)});
        QVERIFY(watcher.captions().isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QFile::remove(helpFile);
    }

    void commandsShowTheLongLivedWindowsModally() {
        TFormGlowna form;
        FormInfo = new TFormInfo;
        FormFTP = new TFormFTP;
        FormKonfFTP = new TFormKonfFTP;
        ModalWatcher watcher;
        watcher.answerDialog([](QDialog& dialog) {
            if (auto* about = qobject_cast<TFormInfo*>(&dialog)) {
                about->BitBtn1->click();  // its own close button
            } else {
                dialog.reject();
            }
        });
        form.Info->click();
        form.About1->trigger();
        form.TransferFTP->click();
        form.WyslijFTP->click();
        form.KonfFTP->click();
        form.KonfiguracjaFTP1->trigger();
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
                    form.BitBtn1->click();
                    break;
                case 1:
                    form.Exit1->trigger();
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
