/*
 * Tests the message box helpers together with the ModalWatcher that records and answers dialogs.
 * The calls block while a box is open, so the reaction is always arranged beforehand: by a
 * watcher, or for the trust question by a zero timer that fires inside the box's own event loop.
 * Texts, captions and icons are copied while a box is open and compared after it has closed.
 */
#include "gui/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "tests/gui/window_test_support.h"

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
        // The exception must not leave runGuarded. Its message becomes the box's text with a full
        // stop added, so "Błąd zapisu" is expected as "Błąd zapisu." in the last row below.
        tarnwick::gui::runGuarded(nullptr, [] { throw std::runtime_error("Błąd zapisu"); });

        const QString title = tarnwick::gui::applicationTitle();
        QCOMPARE(title, QStringLiteral("message_boxes_test"));
        // The rows follow the order of the calls above, since the boxes are compared by index.
        const QList<std::tuple<QString, QString, QMessageBox::Icon>> expected = {
            {QStringLiteral("Błąd"), QStringLiteral("Brak pliku *.LOG !!"), QMessageBox::Critical},
            {QStringLiteral("Informacja"), QStringLiteral("Gotowe"), QMessageBox::Information},
            {QStringLiteral("Informacja.."), QStringLiteral("Koniec"), QMessageBox::Information},
            {title, QStringLiteral("Wysłano"), QMessageBox::NoIcon},
            {title, QStringLiteral("Błąd zapisu."), QMessageBox::Critical},
        };
        // A different count ends the test here, which keeps the indexing below within both lists.
        QCOMPARE(watcher.boxes().size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(watcher.boxes()[i].caption, std::get<0>(expected[i]));
            QCOMPARE(watcher.boxes()[i].text, std::get<1>(expected[i]));
            QCOMPARE(watcher.boxes()[i].icon, std::get<2>(expected[i]));
        }
    }

    // The question about a server's identity: host and fingerprint, for a changed one both
    // fingerprints with a warning; "Nie" unless "Tak" is clicked.
    void trustQuestionDefaultsToNo() {
        const QString server = QStringLiteral("sftp://ftp.example.pl:22");
        const QString fingerprint =
            QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU");
        const QString previous =
            QStringLiteral("SHA256:BmbJGgomolL3cHY/TJ10whH51Ml8CBAkdpcDDov9YqI");
        // An empty previous fingerprint stands for a server with no known identity, a filled one
        // for a server whose identity has changed.
        struct Case {
            QString previous;
            std::function<void(QMessageBox&)> answer;
            bool trusted;
        };
        const auto clickButton = [](const QString& caption) {
            // The caption is captured by value because the returned function runs after this call
            // has ended.
            return [caption](QMessageBox& box) {
                for (QAbstractButton* button : box.buttons()) {
                    if (button->text() == caption) {
                        button->click();
                    }
                }
            };
        };
        // Return reaches the default button and Escape dismisses the box; both have to count as a
        // refusal.
        const auto press = [](Qt::Key key) {
            return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
        };
        const QList<Case> cases = {
            {QString(), clickButton(QStringLiteral("Tak")), true},
            {QString(), clickButton(QStringLiteral("Nie")), false},
            {QString(), press(Qt::Key_Return), false},
            {previous, press(Qt::Key_Escape), false},
            {previous, clickButton(QStringLiteral("Tak")), true},
        };
        for (const Case& c : cases) {
            // After the box has closed, this pointer is only compared with null. The text and icon
            // are copied inside the timer because the box may no longer exist by then.
            QMessageBox* seen = nullptr;
            QString text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QTimer::singleShot(0, [&] {
                seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(seen != nullptr);
                text = seen->text();
                icon = seen->icon();
                QCOMPARE(seen->defaultButton()->text(), QStringLiteral("Nie"));
                c.answer(*seen);
            });
            QCOMPARE(tarnwick::gui::askToTrustServer(nullptr, server, fingerprint, c.previous),
                     c.trusted);
            QVERIFY(seen != nullptr);
            QVERIFY(text.contains(server));
            QVERIFY(text.contains(fingerprint));
            // Searches for the fixed fingerprint and not for c.previous, because every string
            // contains the empty one and the rows without a previous fingerprint would then fail.
            QCOMPARE(text.contains(previous), !c.previous.isEmpty());
            QCOMPARE(text.startsWith(QStringLiteral("UWAGA")), !c.previous.isEmpty());
            QCOMPARE(icon, c.previous.isEmpty() ? QMessageBox::Question : QMessageBox::Warning);
        }
    }

    // The watcher answers a file dialog with the answer given, and cancels it without one.
    void watcherAnswersFileDialogs() {
        ModalWatcher watcher;
        tarnwick::test::TempDir dir;
        tarnwick::test::writeBytes(dir / "log.adi", "");
        const QString path = tarnwick::test::qstr(dir / "log.adi");
        QFileDialog dialog(nullptr);
        // A native dialog has no Qt widgets that a test could fill in, so Qt's own dialog is
        // forced.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // The same dialog object runs a second time, so the different result comes from the answer
        // alone.
        watcher.answerFileDialog(
            [&](QFileDialog& open) { tarnwick::test::chooseFile(open, path); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // QFileDialog returns paths with forward slashes on each platform, hence the conversion of
        // the expected one.
        QCOMPARE(dialog.selectedFiles(), QStringList{QDir::fromNativeSeparators(path)});
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "message_boxes_test.moc"
