/*
 * Shows the program's message boxes, each modal with a single OK button, and runs handlers so that
 * their exceptions end in such a box.
 */
#include "gui/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace tarnwick::gui {

// Keeps the file name up to its first dot, then lowers all but the first letter: "TARNWICK.EXE"
// gives "Tarnwick".
QString applicationTitle() {
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString title = fileName.section(QLatin1Char('.'), 0, 0);
    if (title.size() > 1) {
        title = title.left(1) + title.mid(1).toLower();
    }
    return title;
}

namespace {
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    // exec returns only once the box is dismissed, so callers wait here.
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}
}  // namespace

void showRefusal(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, QStringLiteral("Błąd"), text);
}

void showInformation(QWidget* parent, const QString& text, const QString& caption) {
    showBox(parent, QMessageBox::Information, caption, text);
}

void showPlainNotice(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::NoIcon, applicationTitle(), text);
}

void showStandardError(QWidget* parent, const QString& errorText) {
    // The full stop is added here, so callers pass the text without one.
    showBox(parent, QMessageBox::Critical, applicationTitle(), errorText + QLatin1Char('.'));
}

void runGuarded(QWidget* parent, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        showStandardError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        // Catches what does not derive from std::exception; nothing may escape, since Qt does not
        // support exceptions thrown out of a slot into its event loop.
        showStandardError(parent, QStringLiteral("Nieznany błąd"));
    }
}

}  // namespace tarnwick::gui
