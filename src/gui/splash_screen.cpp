/*
 * Builds the splash window from its form, then sets in code the version text, the label fonts and
 * the label colour. It does not animate itself: runSplashScreen moves the bar that progressBar()
 * hands out, which the form owns.
 */
#include "gui/splash_screen.h"

#include <QLabel>
#include <QPalette>

#include "gui/version_text.h"
#include "gui/window_look.h"
#include "ui_splash_screen.h"

namespace tarnwick::gui {

namespace {
// A label font of the given family and height in pixels, with Linux faces to fall back on.
QFont labelFont(const QString& family, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // A size in pixels does not follow the screen's font scaling, as one in points would.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
}  // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::SplashScreen>()) {
    ui_->setupUi(this);
    // Needs the text that setupUi has just put in the label.
    ui_->versionLabel->setText(withVersion(ui_->versionLabel->text()));
    ui_->productNameLabel->setFont(labelFont(QStringLiteral("Comic Sans MS"), 43, true));
    ui_->versionLabel->setFont(labelFont(QStringLiteral("Arial"), 13, true));
    ui_->copyrightLabel->setFont(labelFont(QStringLiteral("Arial"), 12, false));
    ui_->rightsLabel->setFont(labelFont(QStringLiteral("Arial"), 12, false));
    ui_->loadingLabel->setFont(labelFont(QStringLiteral("Arial"), 13, false));
    applyWindowLook(this);
    // The labels are black whatever the desktop's colours.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Changing a copy of the label's own palette leaves its other colours as they were.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
}

SplashScreen::~SplashScreen() = default;

QProgressBar* SplashScreen::progressBar() const {
    return ui_->progressBar;
}

}  // namespace tarnwick::gui
