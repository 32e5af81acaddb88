/*
 * Edits the stations' settings as a flat array of boxes that runs parallel to the configuration's
 * values. loadSettings fills each box from the value at the same index and keeps the raw bytes in
 * loaded_; saveSettings compares each box with those bytes and writes the whole set back. The pick
 * and clear buttons change only the boxes, so the file stays as it was until a save.
 */
#include "gui/server_config_dialog.h"

#include <QDir>
#include <QFileDialog>

#include "config/config_dir.h"
#include "gui/message_boxes.h"
#include "gui/setting_text.h"
#include "gui/window_habits.h"
#include "gui/window_look.h"
#include "ui_server_config_dialog.h"

namespace tarnwick::gui {

namespace {

// A path too long for its box shows from its beginning, not from its end.
void setBoxText(QLineEdit* box, const QString& text) {
    box->setText(text);
    box->setCursorPosition(0);
}
}  // namespace

ServerConfigDialog::ServerConfigDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ServerConfigDialog>()) {
    ui_->setupUi(this);
    setClosePicture(ui_->closeButton);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    applyWindowLook(this);
    keepOpenOnEscape(this);

    // The position in this array is the key: box i is loaded from and saved to value i, and
    // adifFileEdit and localDirEdit index it through slotKeyIndex. Index 13, for example, is
    // adifFile2Edit. Moving an entry would store its text under another key.
    edits_ = {ui_->host1Edit,      ui_->host2Edit,      ui_->host3Edit,      ui_->host4Edit,
              ui_->remoteDir1Edit, ui_->remoteDir2Edit, ui_->remoteDir3Edit, ui_->remoteDir4Edit,
              ui_->localDir1Edit,  ui_->localDir2Edit,  ui_->localDir3Edit,  ui_->localDir4Edit,
              ui_->adifFile1Edit,  ui_->adifFile2Edit,  ui_->adifFile3Edit,  ui_->adifFile4Edit};

    // The chosen file need not exist.
    adifFileDialog_ = newAdifFileDialog(this, QFileDialog::AnyFile);

    connect(ui_->saveButton, &QPushButton::clicked, this, &ServerConfigDialog::saveSettings);
    const std::array<QPushButton*, tarnwick::kSlotCount> pickButtons = {
        ui_->pickAdif1Button, ui_->pickAdif2Button, ui_->pickAdif3Button, ui_->pickAdif4Button};
    const std::array<QPushButton*, tarnwick::kSlotCount> clearButtons = {
        ui_->clear1Button, ui_->clear2Button, ui_->clear3Button, ui_->clear4Button};
    for (int station = 1; station <= tarnwick::kSlotCount; ++station) {
        // Stations count from 1 and the arrays from 0, so station 3 uses the buttons at index 2.
        const auto at = static_cast<std::size_t>(station - 1);
        connect(pickButtons[at], &QPushButton::clicked, this,
                [this, station] { pickAdifFile(station); });
        connect(clearButtons[at], &QPushButton::clicked, this,
                [this, station] { clearStation(station); });
    }
    // "Zamknij" closes without saving.
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Has to follow the filling of edits_, whose pointers it uses.
    loadSettings();
}

// Defined here, where Ui::ServerConfigDialog is a complete type, as the unique_ptr needs to delete
// it.
ServerConfigDialog::~ServerConfigDialog() = default;

void ServerConfigDialog::loadSettings() {
    loaded_ = tarnwick::loadConfiguration(tarnwick::configDir());
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        setBoxText(edits_[i], settingText(loaded_[i]));
    }
}

void ServerConfigDialog::saveSettings() {
    runGuarded(this, [this] {
        tarnwick::ConfigValues values;
        for (std::size_t i = 0; i < edits_.size(); ++i) {
            // The box's own loaded bytes are the single known value: unchanged text gives them
            // back, other text is converted as typed.
            values[i] = settingBytes(edits_[i]->text(), {&loaded_[i], 1});
        }
        tarnwick::saveConfiguration(tarnwick::configDir(), values);
        // A save that throws skips both the signal and the message, so listeners hear only of a
        // file that was written.
        emit settingsSaved();
        showInformation(this, QString::fromUtf8(tarnwick::kConfigSaved));
    });
}

// The picker fills the station's ADIF file and local directory boxes from the file confirmed in
// the dialog, or, after a cancel, from the file confirmed last in it during the run.
void ServerConfigDialog::pickAdifFile(int station) {
    if (lastChosenFile_.isEmpty()) {
        adifFileDialog_->setDirectory(QDir::currentPath());
    } else {
        adifFileDialog_->selectFile(lastChosenFile_);
    }
    if (adifFileDialog_->exec() == QDialog::Accepted &&
        !adifFileDialog_->selectedFiles().isEmpty()) {
        const QString chosen = adifFileDialog_->selectedFiles().constFirst();
        lastChosenFile_ = QDir::toNativeSeparators(chosen);
        // Changes the current directory of the whole process, not just of this picker.
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
    }
    const QString& file = lastChosenFile_;
    if (file.isEmpty()) {
        // No file has been confirmed during this run, so the boxes keep their text.
        return;
    }
    setBoxText(adifFileEdit(station), file);
    // Keeps the trailing separator: in "/home/ham/log.adi" the last one is at index 9, so left(10)
    // gives "/home/ham/". A name without a separator gives -1 + 1 = 0, an empty directory.
    setBoxText(localDirEdit(station), file.left(file.lastIndexOf(QDir::separator()) + 1));
}

void ServerConfigDialog::clearStation(int station) {
    adifFileEdit(station)->clear();
    localDirEdit(station)->clear();
}

QLineEdit* ServerConfigDialog::adifFileEdit(int station) const {
    return edits_[tarnwick::slotKeyIndex(tarnwick::SlotRow::AdifPath, station)];
}

QLineEdit* ServerConfigDialog::localDirEdit(int station) const {
    return edits_[tarnwick::slotKeyIndex(tarnwick::SlotRow::LocalDir, station)];
}

}  // namespace tarnwick::gui
