#pragma once

#include <QGroupBox>

#include "config/station_choices.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tarnwick::gui {

// Where a station's automatic publishing takes its QSOs from, in the search page's dialog
// beside the station's other publishing choices: the ADIF file's changes, or a logger's UDP
// messages on a port (the logger's usual one offered), with the network whose computers may
// send besides this one.
class QsoSourceBox : public QGroupBox {
    Q_OBJECT
  public:
    QsoSourceBox(QWidget* parent, const StationChoices& choices);

    // `choices` with the source, port and network as the box shows them.
    void applyTo(StationChoices& choices) const;
    // Why the box's values cannot be kept ("" when they can).
    QString problem() const;

  private:
    void sourceChosen();

    QComboBox* sourceCombo_;
    QSpinBox* portBox_;
    QLineEdit* networkEdit_;
    QsoSource shown_;  // the logger whose port the box shows (the last one chosen)
};

}  // namespace tarnwick::gui
