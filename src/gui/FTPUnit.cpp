#include "gui/FTPUnit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <span>
#include <vector>

#include "base/cp1250.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "gui/message_boxes.h"
#include "gui/setting_text.h"
#include "gui/window_look.h"
#include "publish/local_directory.h"
#include "publish/stored_files_record.h"
#include "publish/user_files.h"
#include "ui_FTPUnit.h"

TFormFTP* FormFTP = nullptr;

namespace {

// Replaces a choice list's entries; the box's edit text stays as it was and no entry is
// selected.
void setChoices(QComboBox* box, const QStringList& entries) {
    const QString text = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace

TFormFTP::TFormFTP(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormFTP>()),
      ftp(tarnwick::makeFtpClient()),
      upload_(*ftp, *this) {
    ui_->setupUi(this);
    ui_->BitBtn1->setIcon(QIcon(QStringLiteral(":/pictures/zamknij.png")));
    tarnwick::gui::applyWindowLook(this);
    QFont logFont = tarnwick::gui::windowFont();
    logFont.setPixelSize(13);
    ui_->log->setFont(logFont);
    QPalette logPalette = ui_->log->palette();
    logPalette.setColor(QPalette::Text, QColor(0, 0, 128));  // navy
    ui_->log->setPalette(logPalette);

    const QList<QComboBox*> lists = choiceLists();
    for (int row = 0; row < lists.size(); ++row) {
        connect(lists[row], &QComboBox::activated, this,
                [this, row](int slot) { picked_[static_cast<std::size_t>(row)] = slot; });
        connect(lists[row]->lineEdit(), &QLineEdit::textEdited, this,
                [this, row] { picked_[static_cast<std::size_t>(row)] = -1; });
    }
    connect(ui_->WyslijPliki, &QPushButton::clicked, this, &TFormFTP::FormCreate);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFormFTP::Button3Click);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormFTP::BitBtn1Click);
}

TFormFTP::~TFormFTP() = default;

QList<QComboBox*> TFormFTP::choiceLists() const {
    return {ui_->HostName, ui_->KatFTP, ui_->KatLocal};
}

void TFormFTP::FormActivate() {
    choices_ = tarnwick::loadUploadChoices(tarnwick::configDir());
    const QList<QComboBox*> lists = choiceLists();
    for (int row = 0; row < lists.size(); ++row) {
        QStringList entries;
        for (int slot = 1; slot <= tarnwick::kSlotCount; ++slot) {
            entries << tarnwick::gui::settingText(
                choices_[tarnwick::slotKeyIndex(static_cast<tarnwick::SlotRow>(row), slot)]);
        }
        setChoices(lists[row], entries);
    }
}

std::string TFormFTP::choiceBytes(tarnwick::SlotRow row) const {
    const auto entries =
        std::span(choices_).subspan(tarnwick::slotKeyIndex(row, 1), tarnwick::kSlotCount);
    std::vector<std::string> known(entries.begin(), entries.end());
    if (const int picked = picked_[static_cast<std::size_t>(row)]; picked >= 0) {
        known.insert(known.begin(), entries[static_cast<std::size_t>(picked)]);
    }
    return tarnwick::gui::settingBytes(choiceLists()[static_cast<int>(row)]->currentText(), known);
}

void TFormFTP::FormDeactivate() {
    for (QComboBox* list : choiceLists()) {
        setChoices(list, {});
    }
}

// The platform tells the window when it becomes active and when it stops being active; how
// often and in which order differs between platforms (without a window manager no activation
// follows the close of a message box), so the lists are also refilled when the window is
// shown and after each message box it showed, and a refill always replaces all entries.
bool TFormFTP::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (event->type() == QEvent::WindowDeactivate) {
        FormDeactivate();
    }
    return QDialog::event(event);
}

void TFormFTP::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TFormFTP::messageBoxClosed() {
    if (isVisible()) {
        FormActivate();
    }
}

void TFormFTP::guarded(const std::function<void()>& body) {
    bool failed = true;
    tarnwick::gui::runGuarded(this, [&] {
        body();
        failed = false;
    });
    if (failed) {
        messageBoxClosed();
    }
}

void TFormFTP::FormCreate() {
    guarded([this] {
        tarnwick::UploadRequest request;
        using tarnwick::SlotRow;
        request.host = choiceBytes(SlotRow::Host);
        request.remoteDir = choiceBytes(SlotRow::RemoteDir);
        request.localDir = choiceBytes(SlotRow::LocalDir);
        request.user = tarnwick::settingTyped(utf8(ui_->Username->text()));
        request.password = tarnwick::settingTyped(utf8(ui_->Pass->text()));
        request.mode = utf8(ui_->Tryb->currentText());
        upload_.setSecurity(tarnwick::userClientSecurity());
        // The files stored are recorded, so that a changed-only upload later knows them.
        upload_.setRecordFile(tarnwick::configDir() / tarnwick::kStoredFilesFileName);
        upload_.run(request);
    });
}

void TFormFTP::Button3Click() {
    if (ui_->KatLocal->currentText().isEmpty()) {
        return;
    }
    guarded([&] {
        tarnwick::clearLocalDirectory(choiceBytes(tarnwick::SlotRow::LocalDir));
        showNotice(tarnwick::kLocalDirectoryCleared);
        ui_->Button3->hide();
    });
}

void TFormFTP::BitBtn1Click() {
    guarded([this] {
        QString text = ui_->log->toPlainText();
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        tarnwick::saveUploadLog(utf8(text));
        close();
    });
}

// No button is the cancel button: Esc closes nothing.
void TFormFTP::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormFTP::clearLog() {
    ui_->log->clear();
}

// The upload runs without the event loop; the view is repainted at once so that the log grows
// line by line on the screen.
void TFormFTP::appendLogLine(const std::string& lineUtf8) {
    ui_->log->appendPlainText(QString::fromUtf8(lineUtf8));
    ui_->log->viewport()->repaint();
}

void TFormFTP::showNotice(const std::string& textUtf8) {
    tarnwick::gui::showPlainNotice(this, QString::fromUtf8(textUtf8));
    messageBoxClosed();
}

bool TFormFTP::askTrust(const tarnwick::TrustQuestion& question) {
    const bool trusted = tarnwick::gui::askToTrustServer(
        this, QString::fromStdString(question.server), QString::fromStdString(question.fingerprint),
        QString::fromStdString(question.previous));
    messageBoxClosed();
    return trusted;
}

void TFormFTP::showClearButton() {
    ui_->Button3->show();
}
