#include "gui/window_habits.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QToolButton>

#include "gui/messages.h"

namespace tarnwick::gui {

namespace {

// Swallows Esc on its way to the dialog it watches (key presses that no control takes reach
// the dialog last), so that QDialog does not reject the dialog.
class EscapeKeeper final : public QObject {
  public:
    explicit EscapeKeeper(QObject* dialog) : QObject(dialog) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void keepOpenOnEscape(QDialog* dialog) {
    dialog->installEventFilter(new EscapeKeeper(dialog));
}

void setClosePicture(QAbstractButton* button) {
    button->setIcon(QIcon(QStringLiteral(":/pictures/zamknij.png")));
}

QFileDialog* newAdifFileDialog(QWidget* owner, QFileDialog::FileMode mode) {
    auto* dialog = new QFileDialog(owner);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(mode);
    resetAdifFilter(dialog);
    return dialog;
}

void resetAdifFilter(QFileDialog* dialog) {
    dialog->setNameFilter(QString::fromUtf8(kAdifFilter));
    dialog->selectNameFilter(QString::fromUtf8(kAdifFilter));
}

void setToolButtonAction(QToolButton* button, QAction* action) {
    const QIcon picture = button->icon();
    button->setDefaultAction(action);
    button->setIcon(picture);
    // A changed action (enabled or not) gives the button its own picture, which the menus do
    // not show: the button's picture is put back.
    QObject::connect(action, &QAction::changed, button,
                     [button, picture] { button->setIcon(picture); });
}

}  // namespace tarnwick::gui
