#pragma once

// Helpers for window tests: answer the modal windows that a handler opens while the test waits
// in the handler's call.
//
//   ModalWatcher watcher;                       // from now on, every modal window is answered
//   watcher.answerFileDialog([](QFileDialog& d) { chooseFile(d, path); });
//   form.Button1click();                        // returns once its message boxes are closed
//   QCOMPARE(watcher.boxes().size(), 1);
//
// Message boxes are recorded (caption, text, icon) and closed with OK. A file dialog is given
// to the answer set for it (or cancelled when there is none); any other modal dialog is given
// to the answer set with answerDialog (or rejected).

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace tarnwick::test {

struct MessageBoxSeen {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ModalWatcher : public QObject {
  public:
    ModalWatcher() {
        qApp->installEventFilter(this);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerModal(); });
        timer_.start();
    }

    // The message boxes seen so far, in the order they were shown.
    const QList<MessageBoxSeen>& boxes() const { return boxes_; }
    // Captions of every modal window seen so far (message boxes, file dialogs, others).
    const QStringList& captions() const { return captions_; }

    void answerFileDialog(std::function<void(QFileDialog&)> answer) {
        fileAnswer_ = std::move(answer);
    }
    void answerDialog(std::function<void(QDialog&)> answer) { dialogAnswer_ = std::move(answer); }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isWindow() && widget->isModal()) {
                shown_.append(widget);
            }
        }
        return false;
    }

  private:
    // Answers a modal window once its own event loop runs (it is then the active modal
    // window); answering it inside its Show event would leave that loop waiting for ever.
    void answerModal() {
        while (!shown_.isEmpty() && (shown_.first().isNull() || !shown_.first()->isVisible())) {
            shown_.removeFirst();
        }
        if (shown_.isEmpty() || shown_.first() != QApplication::activeModalWidget()) {
            return;
        }
        QWidget* modal = shown_.takeFirst();
        captions_.append(modal->windowTitle());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes_.append({box->windowTitle(), box->text(), box->icon()});
            box->done(QMessageBox::Ok);
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            fileAnswer_ ? fileAnswer_(*files) : files->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialogAnswer_ ? dialogAnswer_(*dialog) : dialog->reject();
        }
    }

    QTimer timer_;
    QList<QPointer<QWidget>> shown_;
    QList<MessageBoxSeen> boxes_;
    QStringList captions_;
    std::function<void(QFileDialog&)> fileAnswer_;
    std::function<void(QDialog&)> dialogAnswer_;
};

// Confirms `path` in an open-file dialog, as a user typing it into the file name box and
// pressing "Open" would (selectFile alone does not fill a focused name box).
inline void chooseFile(QFileDialog& dialog, const QString& path) {
    if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        nameBox->setText(path);
    } else {
        dialog.selectFile(path);
    }
    static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept, as the "Open" button does
}

}  // namespace tarnwick::test
