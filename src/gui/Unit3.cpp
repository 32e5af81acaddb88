#include "gui/Unit3.h"

#include "gui/version_text.h"
#include "gui/window_look.h"
#include "ui_Unit3.h"

TFormInfo* FormInfo = nullptr;

TFormInfo::TFormInfo(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFormInfo>()) {
    ui_->setupUi(this);
    ui_->Label5->setText(tarnwick::gui::withVersion(ui_->Label5->text()));
    tarnwick::gui::applyWindowLook(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormInfo::BitBtn1Click);
}

TFormInfo::~TFormInfo() = default;

// Closing ends the modal showing and hides the window until it is shown again.
void TFormInfo::BitBtn1Click() {
    close();
}
