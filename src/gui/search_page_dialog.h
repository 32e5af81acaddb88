#pragma once

#include <QDialog>

#include "config/station_choices.h"

class QCheckBox;
class QLineEdit;

namespace tarnwick::gui {
class QsoSourceBox;
}

namespace tarnwick::gui {

// A station's search page, from the upload window: whether the page and its companion files
// are stored after the TXT files, the page's title and its QSL address; beside them, where the
// station's automatic publishing takes its QSOs from (QsoSourceBox).
class SearchPageDialog : public QDialog {
    Q_OBJECT
  public:
    // `station` names the station in the window ("Stacja nr 2: ftp.example.com").
    SearchPageDialog(QWidget* parent, const QString& station, const StationChoices& choices);

    // The choices as the dialog shows them (the other choices unchanged).
    StationChoices choices() const;

  public slots:
    // Refuses a QSL address that the page may not link to, or an allowed network that is not
    // one; else accepts.
    void accept() override;

  private:
    StationChoices choices_;
    QCheckBox* sendBox_;
    QLineEdit* titleEdit_;
    QLineEdit* qslEdit_;
    QsoSourceBox* sourceBox_;
};

}  // namespace tarnwick::gui
