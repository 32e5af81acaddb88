#pragma once

#include <QFileDialog>

class QAbstractButton;
class QDialog;
class QToolButton;

namespace tarnwick::gui {

// What several windows do alike, written once.

// The dialog has no cancel button: Esc closes nothing.
void keepOpenOnEscape(QDialog* dialog);

// The "Zamknij" picture on a window's closing button.
void setClosePicture(QAbstractButton* button);

// An ADIF file picker owned by `owner`, in `mode`, with the filter "ADIF file (*.ADI)". It is
// Qt's own dialog, which matches the filter without regard to case, so ".adi" files show on a
// case-sensitive file system too; a platform dialog may not.
QFileDialog* newAdifFileDialog(QWidget* owner, QFileDialog::FileMode mode);

// Sets the picker's filter again: a pattern typed into its file name box no longer applies.
void resetAdifFilter(QFileDialog* dialog);

// The tool button runs `action` and shows its hint; the picture stays the button's own, as
// the menus, which show the same actions, show no pictures.
void setToolButtonAction(QToolButton* button, QAction* action);

}  // namespace tarnwick::gui
