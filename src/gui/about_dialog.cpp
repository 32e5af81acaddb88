/*
 * Builds the About window from its form, completing the version label once, at construction.
 */
#include "gui/about_dialog.h"

#include "gui/version_text.h"
#include "gui/window_habits.h"
#include "gui/window_look.h"
#include "ui_about_dialog.h"

namespace tarnwick::gui {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutDialog>()) {
    ui_->setupUi(this);
    // The label's own text from the form is the input, so setupUi() has to run first.
    ui_->versionLabel->setText(withVersion(ui_->versionLabel->text()));
    setClosePicture(ui_->closeButton);
    applyWindowLook(this);
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::close);
}

AboutDialog::~AboutDialog() = default;

}  // namespace tarnwick::gui
