/*
 * Builds the splash window from its form, then overrides the label fonts and colours in code. It
 * runs no animation itself: the start-up code moves the bar that progressBar() hands out.
 */
#include "gui/Unit5.h"

#include <QLabel>
#include <QPalette>

#include "gui/version_text.h"
#include "gui/window_look.h"
#include "ui_Unit5.h"

namespace {
// A label font of the given family and height in pixels, with Linux faces to fall back on.
QFont labelFont(const QString& family, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // A size in pixels, unlike one in points, does not grow with the screen's DPI setting.
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
}  // namespace

TSplashScreen::TSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TSplashScreen>()) {
    ui_->setupUi(this);
    ui_->Label4->setText(tarnwick::gui::withVersion(ui_->Label4->text()));
    ui_->Label1->setFont(labelFont(QStringLiteral("Comic Sans MS"), 43, true));
    ui_->Label4->setFont(labelFont(QStringLiteral("Arial"), 13, true));
    ui_->Label3->setFont(labelFont(QStringLiteral("Arial"), 12, false));
    ui_->Label5->setFont(labelFont(QStringLiteral("Arial"), 12, false));
    ui_->Label2->setFont(labelFont(QStringLiteral("Arial"), 13, false));
    tarnwick::gui::applyWindowLook(this);
    // The labels are black whatever the desktop's colours.
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        // Without a colour group this sets the active, inactive and disabled colours alike; the
        // palette's other roles stay as they were.
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
}

TSplashScreen::~TSplashScreen() = default;

// The bar is a child of this window and is deleted with it, so the pointer must not be used after
// that.
QProgressBar* TSplashScreen::progressBar() const {
    return ui_->ProgressBar1;
}
