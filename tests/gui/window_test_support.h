#pragma once

// What the window tests share: a configuration folder of their own, a window's controls by
// name, the modal windows that a command opens answered while the test waits in the command,
// the windows of a class recorded as they are shown, the frame every window must have, and the
// test FTP server on the port the upload window connects to.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "publish/upload.h"
#include "tests/support/config_folder.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/temp_dir.h"

class QComboBox;
class QDialog;
class QFileDialog;

namespace tarnwick::test {

// An ADIF log of four QSOs with the initials S, D and 9.
inline constexpr const char* kSampleAdif =
    "Log of SP9ZZZ <ADIF_VER:5>2.2.0 <EOH>\r\n"
    "<QSO_DATE:8>20090115 <BAND:3>20M <MODE:3>SSB <CALL:5>SP9AB <EOR>\r\n"
    "<QSO_DATE:8>20090116 <BAND:3>40M <MODE:2>CW <CALL:4>DL1X <EOR>\r\n"
    "<QSO_DATE:8>20090117 <BAND:3>80M <MODE:3>SSB <CALL:5>9A1AA <EOR>\r\n"
    "<QSO_DATE:8>20090118 <BAND:3>20M <MODE:3>SSB <CALL:6>SP9ABC <EOR>\r\n";

// Writes the 16 configuration values, in key order, where the windows look for them.
void writeConfiguration(const ConfigValues& values);
// 16 distinct values in key order: "<tag> Adres1" ... "<tag> ADIF4".
ConfigValues taggedConfiguration(const std::string& tag);

// A window's control (or action, or menu) by its name; ends the test run when it is missing.
template <class T>
T* control(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}
// Clicks a button or tool button of the window; triggers an action (a menu item).
void click(const QObject& window, const char* buttonName);
void trigger(const QObject& window, const char* actionName);

QStringList entries(const QComboBox* box);
QString qstr(const std::filesystem::path& path);

// Answers the modal windows that a command opens while the test waits in the command:
//
//   ModalWatcher watcher;                       // from now on, every modal window is answered
//   watcher.answerFileDialog([](QFileDialog& d) { chooseFile(d, path); });
//   click(window, "pickAdif1Button");           // returns once its message boxes are closed
//   QCOMPARE(watcher.boxes().size(), 1);
//
// Message boxes are recorded (caption, text, icon) and closed with OK. A file dialog is given
// to the answer set for it (or cancelled when there is none); any other modal dialog is given
// to the answer set with answerDialog (or rejected).
struct MessageBoxSeen {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ModalWatcher : public QObject {
  public:
    ModalWatcher();

    // The message boxes seen so far, in the order they were shown.
    const QList<MessageBoxSeen>& boxes() const { return boxes_; }
    // Captions of every modal window seen so far (message boxes, file dialogs, others).
    const QStringList& captions() const { return captions_; }

    void answerFileDialog(std::function<void(QFileDialog&)> answer) {
        fileAnswer_ = std::move(answer);
    }
    void answerDialog(std::function<void(QDialog&)> answer) { dialogAnswer_ = std::move(answer); }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    void answerModal();

    QTimer timer_;
    QList<QPointer<QWidget>> shown_;
    QList<MessageBoxSeen> boxes_;
    QStringList captions_;
    std::function<void(QFileDialog&)> fileAnswer_;
    std::function<void(QDialog&)> dialogAnswer_;
};

// Confirms `path` in an open-file dialog, as a user typing it into the file name box and
// pressing "Open" would (selectFile alone does not fill a focused name box).
void chooseFile(QFileDialog& dialog, const QString& path);

// Records the windows of class Window as they are shown, and what each shows first.
template <typename Window>
class ShownWindows : public QObject {
  public:
    ShownWindows() { QCoreApplication::instance()->installEventFilter(this); }
    QStringList captions;
    std::function<void(Window&)> onShow;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<Window*>(object)) {
                captions.append(window->windowTitle());
                if (onShow) {
                    onShow(*window);
                }
            }
        }
        return false;
    }
};

// The top-level windows of class Window that exist now, shown or not.
template <typename Window>
QList<Window*> topLevelWindows() {
    QList<Window*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) {
            found.append(window);
        }
    }
    return found;
}

// True while a window of class Window is shown (not yet closed).
template <typename Window>
bool anyShown() {
    const QList<Window*> windows = topLevelWindows<Window>();
    return std::any_of(windows.begin(), windows.end(),
                       [](const Window* window) { return window->isVisible(); });
}

// The window's size cannot be changed.
void verifyFixedFrame(const QWidget& window);
// Every label's and button's caption fits its control in the window font, so nothing is cut
// off on the screen; a button needs a little room beside its caption for its frame and icon.
void verifyCaptionsFit(const QWidget& window);
// The window's caption, its client size that cannot be changed, and captions that fit.
void verifyFrame(const QWidget& window, const char* caption, QSize size);

// The upload window always uploads to kFtpPort, so its test server has to listen there. Another
// test run on the same machine may hold the port for a while: the start is tried again for up
// to 20 seconds.
std::unique_ptr<FtpTestServer> startServerOnFtpPort(const std::filesystem::path& root,
                                                    const std::string& user = "ham",
                                                    const std::vector<std::string>& faults = {});

}  // namespace tarnwick::test

#define START_SERVER_ON_FTP_PORT(server, ...)                                                \
    const auto server = tarnwick::test::startServerOnFtpPort(__VA_ARGS__);                   \
    if (!server->running()) {                                                                \
        QSKIP(qPrintable(                                                                    \
            QStringLiteral("the upload window always connects to port %1, and the test FTP " \
                           "server could not listen there: %2")                              \
                .arg(tarnwick::kFtpPort)                                                     \
                .arg(QString::fromStdString(server->error()))));                             \
    }
