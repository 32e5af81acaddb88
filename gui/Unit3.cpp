#include "gui/Unit3.h"

#include "gui/window_look.h"

TFormInfo* FormInfo = nullptr;

TFormInfo::TFormInfo(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    tarnwick::gui::applyWindowLook(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormInfo::BitBtn1Click);
}

// Closing ends the modal showing and hides the window until it is shown again.
void TFormInfo::BitBtn1Click() {
    close();
}
