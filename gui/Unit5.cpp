#include "gui/Unit5.h"

#include "gui/window_look.h"

namespace {
// A label font of the given family and height in pixels, with Linux faces to fall back on.
QFont labelFont(const QString& family, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
}  // namespace

TSplashScreen::TSplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setupUi(this);
    Label1->setFont(labelFont(QStringLiteral("Comic Sans MS"), 43, true));
    Label4->setFont(labelFont(QStringLiteral("Arial"), 13, true));
    Label3->setFont(labelFont(QStringLiteral("Arial"), 12, false));
    Label5->setFont(labelFont(QStringLiteral("Arial"), 12, false));
    Label2->setFont(labelFont(QStringLiteral("Arial"), 13, false));
    tarnwick::gui::applyWindowLook(this);
}
