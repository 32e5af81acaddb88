/*
 * Opens each kind of message box while a ModalWatcher runs, so that every call returns by itself,
 * and then compares what the watcher recorded with the expected captions, texts and icons, in the
 * order shown. The second test checks the watcher itself, on which the window tests rely.
 */
#include "gui/message_boxes.h"

#include <QFileDialog>
#include <QtTest>
#include <stdexcept>

#include "tests/windows/window_test_support.h"

using tarnwick::test::ModalWatcher;

class MessageBoxesTest : public QObject {
    Q_OBJECT
  private slots:
    void boxesHaveTheirCaptionsAndIcons() {
        ModalWatcher watcher;
        tarnwick::gui::showRefusal(nullptr, QStringLiteral("Brak pliku *.LOG !!"));
        tarnwick::gui::showInformation(nullptr, QStringLiteral("Gotowe"));
        tarnwick::gui::showInformation(nullptr, QStringLiteral("Koniec"),
                                       QStringLiteral("Informacja.."));
        tarnwick::gui::showPlainNotice(nullptr, QStringLiteral("Wysłano"));
        // The exception does not leave runGuarded but becomes an error box, with a full stop
        // added: "Błąd zapisu" is shown as "Błąd zapisu."
        tarnwick::gui::runGuarded(nullptr, [] { throw std::runtime_error("Błąd zapisu"); });

        const QString title = tarnwick::gui::applicationTitle();
        QCOMPARE(title, QStringLiteral("message_boxes_test"));
        const QList<std::tuple<QString, QString, QMessageBox::Icon>> expected = {
            {QStringLiteral("Błąd"), QStringLiteral("Brak pliku *.LOG !!"), QMessageBox::Critical},
            {QStringLiteral("Informacja"), QStringLiteral("Gotowe"), QMessageBox::Information},
            {QStringLiteral("Informacja.."), QStringLiteral("Koniec"), QMessageBox::Information},
            {title, QStringLiteral("Wysłano"), QMessageBox::NoIcon},
            {title, QStringLiteral("Błąd zapisu."), QMessageBox::Critical},
        };
        // Compared first, since a failure ends the test here, before the loop could index past the
        // recorded boxes.
        QCOMPARE(watcher.boxes().size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(watcher.boxes()[i].caption, std::get<0>(expected[i]));
            QCOMPARE(watcher.boxes()[i].text, std::get<1>(expected[i]));
            QCOMPARE(watcher.boxes()[i].icon, std::get<2>(expected[i]));
        }
    }

    // The watcher answers a file dialog with the answer given, and cancels it without one.
    void watcherAnswersFileDialogs() {
        ModalWatcher watcher;
        tarnwick::test::TempDir dir;
        tarnwick::test::writeBytes(dir / "log.adi", "");
        const QString path = tarnwick::test::qstr(dir / "log.adi");
        QFileDialog dialog(nullptr);
        // The watcher and chooseFile work on Qt's own widgets, such as the file name box, which a
        // native dialog does not have.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // In this mode accept() refuses a name that does not exist, so log.adi is written
        // beforehand.
        dialog.setFileMode(QFileDialog::ExistingFile);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        watcher.answerFileDialog(
            [&](QFileDialog& open) { tarnwick::test::chooseFile(open, path); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList{path});
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "message_boxes_test.moc"
