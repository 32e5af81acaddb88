/*
 * Builds the program's modal message boxes and the guard that turns exceptions into one. The
 * one-button boxes share a helper and differ in icon, caption and text, while the trust question
 * builds its own box for its two buttons. After reporting an exception the guard returns normally.
 */
#include "gui/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "gui/messages.h"

namespace tarnwick::gui {

QString applicationTitle() {
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // "TARNWICK.EXE" gives "TARNWICK" here and "Tarnwick" below; a title of one character or none
    // stays as it is.
    QString title = fileName.section(QLatin1Char('.'), 0, 0);
    if (title.size() > 1) {
        title = title.left(1) + title.mid(1).toLower();
    }
    return title;
}

namespace {
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}
}  // namespace

void showRefusal(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::Critical, QString::fromUtf8(kErrorCaption), text);
}

void showInformation(QWidget* parent, const QString& text, const QString& caption) {
    showBox(parent, QMessageBox::Information, caption, text);
}

void showPlainNotice(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::NoIcon, applicationTitle(), text);
}

bool askToTrustServer(QWidget* parent, const QString& server, const QString& fingerprint,
                      const QString& previous) {
    // All values go in through one arg call, so a "%2" inside a server name is not taken for a
    // placeholder.
    const QString text =
        previous.isEmpty() ? QString::fromUtf8(kTrustUnknownServer).arg(server, fingerprint)
                           : QString::fromUtf8(kTrustChangedKey).arg(server, previous, fingerprint);
    QMessageBox box(previous.isEmpty() ? QMessageBox::Question : QMessageBox::Warning,
                    applicationTitle(), text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QString::fromUtf8(kYes), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QString::fromUtf8(kNo), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // With added buttons the result of exec does not tell which was pressed, so the clicked button
    // itself is compared.
    return box.clickedButton() == yes;
}

void showStandardError(QWidget* parent, const QString& errorText) {
    showBox(parent, QMessageBox::Critical, applicationTitle(), errorText + QLatin1Char('.'));
}

void runGuarded(QWidget* parent, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        // What the body did before throwing stays done; its local objects are already destroyed
        // when the box appears.
        showStandardError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showStandardError(parent, QString::fromUtf8(kUnknownError));
    }
}

}  // namespace tarnwick::gui
