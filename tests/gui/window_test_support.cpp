/*
 * Backs the window tests: it writes configurations, operates controls by name, answers modal
 * windows and checks a window's frame. A command that opens a modal window blocks its caller, so
 * ModalWatcher works from inside that window's event loop: its event filter queues modal windows
 * as they are shown, and its timer answers the one at the head of the queue. The verify functions
 * use Qt Test macros, which on failure record it and leave only the function they stand in.
 */
#include "tests/gui/window_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "config/config_dir.h"

namespace tarnwick::test {

void writeConfiguration(const ConfigValues& values) {
    saveConfiguration(configDir(), values);
}

ConfigValues taggedConfiguration(const std::string& tag) {
    ConfigValues values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // With the tag "x" and a key "Adres1" the value is "x Adres1", so a value that lands under
        // another key shows up in a comparison.
        values[i] = tag + " " + std::string(kConfigKeys[i].key);
    }
    return values;
}

void click(const QObject& window, const char* buttonName) {
    control<QAbstractButton>(window, buttonName)->click();
}

void trigger(const QObject& window, const char* actionName) {
    control<QAction>(window, actionName)->trigger();
}

QStringList entries(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) {
        list << box->itemText(i);
    }
    return list;
}

QString qstr(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

ModalWatcher::ModalWatcher() {
    // Installed on the application, the filter sees the events of every widget, so the
    // QApplication must exist before a watcher is made.
    qApp->installEventFilter(this);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerModal(); });
    timer_.start();
}

bool ModalWatcher::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::Show && object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        if (widget->isWindow() && widget->isModal()) {
            // Held as a QPointer, the entry turns null if the window is destroyed before the timer
            // reaches it.
            shown_.append(widget);
        }
    }
    return false;
}

// Answers a modal window once its own event loop runs (it is then the active modal window);
// answering it inside its Show event would leave that loop waiting for ever.
void ModalWatcher::answerModal() {
    // Windows destroyed or hidden before their turn are dropped, since one left at the head would
    // block those queued behind it.
    while (!shown_.isEmpty() && (shown_.first().isNull() || !shown_.first()->isVisible())) {
        shown_.removeFirst();
    }
    if (shown_.isEmpty() || shown_.first() != QApplication::activeModalWidget()) {
        return;
    }
    QWidget* modal = shown_.takeFirst();
    captions_.append(modal->windowTitle());
    // QMessageBox and QFileDialog both derive from QDialog, so the general case has to come last.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes_.append({box->windowTitle(), box->text(), box->icon()});
        box->done(QMessageBox::Ok);
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        fileAnswer_ ? fileAnswer_(*files) : files->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialogAnswer_ ? dialogAnswer_(*dialog) : dialog->reject();
    }
}

void chooseFile(QFileDialog& dialog, const QString& path) {
    if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        nameBox->setText(path);
    } else {
        dialog.selectFile(path);
    }
    // The call goes through the base class because accept is protected in QFileDialog; being
    // virtual, it still runs the file dialog's version.
    static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept, as the "Open" button does
}

void verifyFixedFrame(const QWidget& window) {
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());
}

void verifyCaptionsFit(const QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // findChildren also descends into child windows, whose labels are not part of this
        // window's layout.
        if (label->window() != &window) {
            continue;
        }
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                          .arg(label->objectName())
                                                          .arg(needed)
                                                          .arg(label->width())));
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() != &window) {
            continue;
        }
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        // A caption 60 px wide with a 16 px icon needs 60 + 20 + 8 = 88 px; without an icon it
        // needs 68.
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + icon + 8;
        QVERIFY2(needed <= button->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                           .arg(button->objectName())
                                                           .arg(needed)
                                                           .arg(button->width())));
    }
}

void verifyFrame(const QWidget& window, const char* caption, QSize size) {
    QCOMPARE(window.windowTitle(), QString::fromUtf8(caption));
    QCOMPARE(window.size(), size);
    // A failure inside this check does not stop the next one, so a single run can report both.
    verifyFixedFrame(window);
    verifyCaptionsFit(window);
}

std::unique_ptr<FtpTestServer> startServerOnFtpPort(const std::filesystem::path& root,
                                                    const std::string& user,
                                                    const std::vector<std::string>& faults) {
    FtpServerOptions options;
    options.root = root;
    options.user = user;
    options.faults = faults;
    options.port = kFtpPort;
    auto server = std::make_unique<FtpTestServer>(options);
    QDeadlineTimer deadline(20000);
    while (!server->running() && !deadline.hasExpired()) {
        QTest::qWait(500);
        // The old server is destroyed before the next is built; a plain assignment would build the
        // new one while the old still existed.
        server.reset();
        server = std::make_unique<FtpTestServer>(options);
    }
    // The pointer is never null, but the server may still not be running once the time is up, so
    // callers check running().
    return server;
}

}  // namespace tarnwick::test
