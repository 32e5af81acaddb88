#include "gui/window_look.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFont>
#include <QFontInfo>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <QThread>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

// The pictures, layouts' icons and glyphs live in a resource file compiled into the static
// window library; registering it here, in the one file that every window uses, makes sure the
// linker keeps it.
static void registerWindowResources() {
    Q_INIT_RESOURCE(tarnwick);
}

namespace tarnwick::gui {

namespace {
const struct ResourceRegistration {
    ResourceRegistration() { registerWindowResources(); }
} resourceRegistration;

// How long showDrawn waits at most for the window system to put a new window on the screen.
constexpr int kExposeWaitMs = 500;

// MS Sans Serif is a narrow face; the Arial-like faces of Linux at the same size are about six
// in a hundred wider.
constexpr int kFallbackStretch = 94;
}  // namespace

QFont windowFont() {
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    if (!QFontInfo(font).exactMatch()) {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                          QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
        font.setStretch(kFallbackStretch);
    }
    return font;
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void applyWindowLook(QWidget* window) {
    const QFont font = windowFont();
    window->setFont(font);
    // Menus open as windows of their own, which do not inherit the font.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        menu->setFont(font);
    }
    // Screen readers name a button by its text; a tool button that shows only its picture is
    // named by its hint.
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly &&
            button->accessibleName().isEmpty()) {
            button->setAccessibleName(button->toolTip());
        }
    }
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    if (window->layout() != nullptr) {
        window->adjustSize();  // a main window: its menu bar above the fixed client area
    }
    window->setFixedSize(window->size());
    centreOnScreen(window);
}

void showDrawn(QWidget* window) {
    window->show();
    const QWindow* handle = window->windowHandle();
    const QDeadlineTimer deadline(kExposeWaitMs);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (handle != nullptr && !handle->isExposed() && !deadline.hasExpired()) {
        QThread::msleep(2);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    window->repaint();
}

}  // namespace tarnwick::gui
