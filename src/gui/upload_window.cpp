/*
 * Runs the upload dialog, which works in two ways. Normally the send button uploads at once
 * through upload_; while servePublish holds a callback in publish_, it checks the boxes and starts
 * that callback, whose end publishEnded is told. typedRequest reads the boxes, with choiceBytes
 * turning shown text back into the configuration's bytes kept in choices_. Those bytes also
 * identify the station whose user, mode and run password are remembered. The keyring answers
 * through callbacks, so its results are checked against the entry that is current by then.
 */
#include "gui/upload_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <span>
#include <vector>

#include "base/cp1250.h"
#include "base/file_io.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/station_choices.h"
#include "gui/message_boxes.h"
#include "gui/messages.h"
#include "gui/run_passwords.h"
#include "gui/search_page_dialog.h"
#include "gui/setting_text.h"
#include "gui/window_habits.h"
#include "gui/window_look.h"
#include "publish/local_directory.h"
#include "publish/stored_files_record.h"
#include "publish/user_files.h"
#include "ui_upload_window.h"
#include "web/published_files.h"
#include "web/search_page.h"

namespace tarnwick::gui {

namespace {

// Replaces a choice list's entries; the box's edit text stays as it was and no entry is
// selected.
void setChoices(QComboBox* box, const QStringList& entries) {
    // Taken first, because clearing and refilling the list changes the edit text.
    const QString text = box->currentText();
    // A refill is not a change by the user. Unblocked, the host list would send editTextChanged
    // and start a keyring lookup on each refill.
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

// upload_ is given *ftpClient_, so the client has to be constructed first. Members are constructed
// in the order the class declares them, not in the order of this list.
UploadWindow::UploadWindow(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::UploadWindow>()),
      ftpClient_(tarnwick::makeFtpClient()),
      upload_(*ftpClient_, *this) {
    ui_->setupUi(this);
    setClosePicture(ui_->closeButton);
    applyWindowLook(this);
    keepOpenOnEscape(this);
    QFont logFont = windowFont();
    logFont.setPixelSize(13);
    ui_->logView->setFont(logFont);
    QPalette logPalette = ui_->logView->palette();
    logPalette.setColor(QPalette::Text, QColor(0, 0, 128));  // navy
    ui_->logView->setPalette(logPalette);

    const QList<QComboBox*> lists = choiceLists();
    for (int row = 0; row < lists.size(); ++row) {
        // Remembers the slot the user picked in each list, counted from 0, because two slots can
        // show the same text with different bytes. Typing resets it to -1. Both signals come only
        // from the user, so the refills in setChoices leave the pick alone.
        connect(lists[row], &QComboBox::activated, this,
                [this, row](int slot) { picked_[static_cast<std::size_t>(row)] = slot; });
        connect(lists[row]->lineEdit(), &QLineEdit::textEdited, this,
                [this, row] { picked_[static_cast<std::size_t>(row)] = -1; });
    }
    // The form's caption, put back when servePublish ends.
    sendCaption_ = ui_->sendButton->text();
    connect(ui_->sendButton, &QPushButton::clicked, this, &UploadWindow::sendClicked);
    connect(ui_->clearLocalDirButton, &QPushButton::clicked, this,
            &UploadWindow::clearLocalDirectory);
    connect(ui_->closeButton, &QPushButton::clicked, this, &UploadWindow::saveLogAndClose);
    connect(ui_->searchPageButton, &QPushButton::clicked, this, &UploadWindow::editSearchPage);

    connect(ui_->hostCombo, &QComboBox::editTextChanged, this, &UploadWindow::lookUpStoredPassword);
    connect(ui_->userEdit, &QLineEdit::textChanged, this, &UploadWindow::lookUpStoredPassword);
    // textEdited is sent for typing but not for setText() or clear(), so only the user's own
    // typing makes the password count as no longer filled in from the keyring.
    connect(ui_->passwordEdit, &QLineEdit::textEdited, this, [this] { filledEntry_.clear(); });
    connect(ui_->forgetPasswordButton, &QPushButton::clicked, this, &UploadWindow::forgetPassword);
    connect(&keyring_, &PasswordKeyring::availabilityKnown, this,
            &UploadWindow::keyringAvailabilityKnown);
}

UploadWindow::~UploadWindow() = default;

QList<QComboBox*> UploadWindow::choiceLists() const {
    // The order has to match the values of SlotRow: fillChoiceLists and choiceBytes convert
    // between a list's position here and its row by a cast.
    return {ui_->hostCombo, ui_->remoteDirCombo, ui_->localDirCombo};
}

void UploadWindow::fillChoiceLists() {
    // Read from the configuration afresh on each refill, so that settings saved meanwhile in
    // another window show up here.
    choices_ = tarnwick::loadUploadChoices(tarnwick::configDir());
    const QList<QComboBox*> lists = choiceLists();
    for (int row = 0; row < lists.size(); ++row) {
        QStringList entries;
        for (int slot = 1; slot <= tarnwick::kSlotCount; ++slot) {
            entries << settingText(
                choices_[tarnwick::slotKeyIndex(static_cast<tarnwick::SlotRow>(row), slot)]);
        }
        setChoices(lists[row], entries);
    }
}

std::string UploadWindow::choiceBytes(tarnwick::SlotRow row) const {
    // A view of the row's values, which lie next to each other in choices_, one for each slot.
    const auto entries =
        std::span(choices_).subspan(tarnwick::slotKeyIndex(row, 1), tarnwick::kSlotCount);
    std::vector<std::string> known(entries.begin(), entries.end());
    if (const int picked = picked_[static_cast<std::size_t>(row)]; picked >= 0) {
        // settingBytes returns the first match, so the picked slot goes in front. If slots 1 and 3
        // look alike and the user picked slot 3, picked is 2 and the order becomes 3, 1, 2, 3, 4,
        // which gives slot 3's bytes. If the text no longer matches the pick, the search simply
        // goes on.
        known.insert(known.begin(), entries[static_cast<std::size_t>(picked)]);
    }
    return settingBytes(choiceLists()[static_cast<int>(row)]->currentText(), known);
}

// Only the lists are emptied. choices_ stays, so choiceBytes still finds the stored bytes while
// the window is inactive.
void UploadWindow::emptyChoiceLists() {
    for (QComboBox* list : choiceLists()) {
        setChoices(list, {});
    }
}

// The platform tells the window when it becomes active and when it stops being active; how
// often and in which order differs between platforms (without a window manager no activation
// follows the close of a message box), so the lists are also refilled when the window is
// shown and after each message box it showed, and a refill always replaces all entries.
bool UploadWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        fillChoiceLists();
    } else if (event->type() == QEvent::WindowDeactivate) {
        emptyChoiceLists();
    }
    return QDialog::event(event);
}

void UploadWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fillChoiceLists();
    // The keyring is first asked when the window is first shown, not at the program's start.
    keyring_.probe();
}

void UploadWindow::messageBoxClosed() {
    // A hidden window needs no refill, since showEvent does one.
    if (isVisible()) {
        fillChoiceLists();
    }
}

void UploadWindow::guarded(const std::function<void()>& body) {
    // When body throws, the assignment after it is skipped and failed stays true, which is how the
    // refill after a failure is triggered.
    bool failed = true;
    runGuarded(this, [&] {
        body();
        failed = false;
    });
    if (failed) {
        messageBoxClosed();
    }
}

tarnwick::UploadRequest UploadWindow::typedRequest() const {
    tarnwick::UploadRequest request;
    using tarnwick::SlotRow;
    request.host = choiceBytes(SlotRow::Host);
    request.remoteDir = choiceBytes(SlotRow::RemoteDir);
    request.localDir = choiceBytes(SlotRow::LocalDir);
    // The user name and password have no stored bytes to match, so they are converted as typed
    // values, unlike the three choice lists.
    request.user = tarnwick::settingTyped(utf8(ui_->userEdit->text()));
    request.password = tarnwick::settingTyped(utf8(ui_->passwordEdit->text()));
    request.mode = utf8(ui_->transferModeCombo->currentText());
    return request;
}

void UploadWindow::sendClicked() {
    // An empty publish_ means that the window was not opened by servePublish.
    publish_ ? confirmPublish() : uploadFiles();
}

void UploadWindow::uploadFiles() {
    // Entry and password are read before the upload, so that what is remembered afterwards is the
    // login that was used.
    const QString entry = keyringEntry();
    const QString password = ui_->passwordEdit->text();
    // Declared outside the guarded body so that it survives an exception from the upload. While it
    // is false, an empty connectionError() is not taken for an accepted login.
    bool loginTried = false;
    guarded([&] {
        tarnwick::UploadRequest request = typedRequest();
        upload_.setSecurity(tarnwick::userClientSecurity());
        // The files stored are recorded, so that a changed-only upload later knows them.
        upload_.setRecordFile(tarnwick::configDir() / tarnwick::kStoredFilesFileName);
        const int station = chosenStation();
        // Boxes that match no station give 0 and work with default choices.
        const tarnwick::StationChoices chosen =
            station > 0 ? tarnwick::loadStationChoices(tarnwick::configDir(), station)
                        : tarnwick::StationChoices{};
        // A station's search page, when chosen, goes after the TXT files with the companion
        // files that the local directory holds, as `upload --search-page` stores them.
        if (chosen.searchPage && tarnwick::requiredFieldsFilled(request)) {
            // An empty title or QSL address keeps the default that SearchPageSettings starts with.
            tarnwick::SearchPageSettings page;
            if (!chosen.title.empty()) {
                page.titleUtf8 = chosen.title;
            }
            if (!chosen.qslAddress.empty()) {
                page.qslTemplate = chosen.qslAddress;
            }
            // Written before the upload starts, because the page is sent from the local directory
            // like the other files.
            tarnwick::writeSearchPage(tarnwick::pathFromLocal8Bit(request.localDir), page);
            request.extraFiles.push_back(tarnwick::kSearchPageFileName);
            for (const std::string& name : tarnwick::publishedFileNames()) {
                // The name is appended directly, so localDir has to end with a separator: "/logs/"
                // works, "/logs" would look for a file beside the directory.
                if (tarnwick::isExistingFile(
                        tarnwick::pathFromLocal8Bit(request.localDir + name))) {
                    request.extraFiles.push_back(name);
                }
            }
        }
        // Stays set when the upload throws: its errors come after the connect.
        loginTried = true;
        const tarnwick::UploadOutcome outcome = upload_.run(request);
        // With fields missing no login counts as tried, so the password is not stored.
        loginTried = outcome != tarnwick::UploadOutcome::MissingFields;
        // Only a completed upload makes its user and mode the station's remembered ones.
        if (outcome == tarnwick::UploadOutcome::Completed && station > 0) {
            rememberStation(station, request);
        }
    });
    // The server accepted the login (whatever happened to the files after it).
    if (loginTried && upload_.connectionError().empty() && !password.isEmpty()) {
        rememberPassword(entry, password);
    }
}

int UploadWindow::chosenStation() const {
    using tarnwick::SlotRow;
    // Gives the station's number from 1, or 0 when the three boxes together match none.
    return tarnwick::stationSlot(choices_, choiceBytes(SlotRow::Host),
                                 choiceBytes(SlotRow::RemoteDir), choiceBytes(SlotRow::LocalDir));
}

void UploadWindow::rememberStation(int slot, const tarnwick::UploadRequest& request) {
    const std::filesystem::path dir = tarnwick::configDir();
    // Loaded, changed and saved again, so that the station's other choices, such as its search
    // page, are kept.
    tarnwick::StationChoices choices = tarnwick::loadStationChoices(dir, slot);
    choices.user = request.user;
    choices.mode = request.mode;
    tarnwick::saveStationChoices(dir, slot, choices);
    tarnwick::saveLastStation(dir, slot);
    // The password goes to the memory of this run and not into the station's saved choices.
    rememberRunPassword(request.host, request.user, request.password);
    // Sent last, so listeners that read the files find the new values; a save that throws skips
    // it.
    emit stationChoicesSaved();
}

void UploadWindow::servePublish(std::function<bool()> publish) {
    publish_ = std::move(publish);
    ui_->sendButton->setText(QString::fromUtf8(kPublishButton));
    // Blocks until the window is closed; publish_ has to stay set for all that time, as
    // sendClicked tests it.
    exec();
    // From here on publishEnded returns at once, so a publish that outlasts the window changes
    // nothing in it.
    publish_ = nullptr;
    publishEntry_.clear();
    publishPassword_.clear();
    ui_->sendButton->setText(sendCaption_);
    // confirmPublish may have disabled both buttons, and publishEnded no longer enables them once
    // publish_ is empty.
    ui_->sendButton->setEnabled(true);
    ui_->clearLocalDirButton->setEnabled(true);
}

void UploadWindow::confirmPublish() {
    guarded([this] {
        const tarnwick::UploadRequest request = typedRequest();
        clearLog();
        if (!tarnwick::requiredFieldsFilled(
                request, tarnwick::isKeyLogin(request, tarnwick::userClientSecurity()))) {
            showNotice(tarnwick::kUploadFieldsMissing);
            return;
        }
        const int station = chosenStation();
        if (station == 0) {
            showNotice(kPublishNeedsStation);
            return;
        }
        // Saved before publish_() is called, so the station's login is in place when publishing
        // starts. Unlike in uploadFiles, this does not wait for a success.
        rememberStation(station, request);
        // Whether the server accepts the login is known only later, so both values wait here for
        // publishEnded.
        publishEntry_ = keyringEntry();
        publishPassword_ = ui_->passwordEdit->text();
        // When the callback returns false, both buttons stay usable.
        if (publish_()) {
            // Until it has ended: the files it writes stay, and it is not started twice.
            ui_->sendButton->setEnabled(false);
            ui_->clearLocalDirButton->setEnabled(false);
        }
    });
}

void UploadWindow::publishEnded(const tarnwick::PublishReport& last) {
    if (!publish_) {
        return;
    }
    ui_->sendButton->setEnabled(true);
    ui_->clearLocalDirButton->setEnabled(true);
    using Outcome = tarnwick::PublishReport::Outcome;
    // The report must show that the server let the user in. Published with 0 files does not prove
    // it, nor does a failure of the connection; 3 files with a failure of another kind do.
    const bool loggedIn =
        last.files > 0 && (last.outcome == Outcome::Published ||
                           (last.outcome == Outcome::UploadFailed &&
                            last.failure != tarnwick::PublishReport::Failure::Connection));
    if (loggedIn && !publishPassword_.isEmpty()) {
        rememberPassword(publishEntry_, publishPassword_);
    }
    // Cleared whatever the outcome, so the password is held no longer than needed and a later
    // report cannot store it again.
    publishEntry_.clear();
    publishPassword_.clear();
}

void UploadWindow::editSearchPage() {
    guarded([this] {
        const int station = chosenStation();
        if (station == 0) {
            showNotice(kSearchPageNeedsStation);
            return;
        }
        const std::filesystem::path dir = tarnwick::configDir();
        SearchPageDialog dialog(
            this,
            QString::fromUtf8(kSearchPageStation).arg(station).arg(ui_->hostCombo->currentText()),
            tarnwick::loadStationChoices(dir, station));
        if (dialog.exec() == QDialog::Accepted) {
            // Saved under the number found before the dialog opened, whatever the boxes show by
            // now.
            tarnwick::saveStationChoices(dir, station, dialog.choices());
            emit stationChoicesSaved();
        }
        // The dialog took the activation from this window, which may have emptied the lists.
        messageBoxClosed();
    });
}

void UploadWindow::appendPublishLine(const QString& line) {
    // Lines that arrive while the window is hidden are not kept for it.
    if (isVisible()) {
        ui_->logView->appendPlainText(line);
    }
}

void UploadWindow::clearLocalDirectory() {
    if (ui_->localDirCombo->currentText().isEmpty()) {
        return;
    }
    guarded([&] {
        tarnwick::clearLocalDirectory(choiceBytes(tarnwick::SlotRow::LocalDir));
        showNotice(tarnwick::kLocalDirectoryCleared);
        // Stays hidden until uploadFinished shows it again. A clearing that throws does not get
        // here, so the button remains for another try.
        ui_->clearLocalDirButton->hide();
    });
}

void UploadWindow::saveLogAndClose() {
    guarded([this] {
        QString text = ui_->logView->toPlainText();
        // Separators inside a log entry become plain newlines in the saved file.
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        tarnwick::saveUploadLog(utf8(text));
        // Comes after the save, so a log that cannot be written leaves the window open with its
        // text.
        close();
    });
}

void UploadWindow::clearLog() {
    ui_->logView->clear();
}

// The upload runs without the event loop; the view is repainted at once so that the log grows
// line by line on the screen.
void UploadWindow::appendLogLine(const std::string& lineUtf8) {
    ui_->logView->appendPlainText(QString::fromUtf8(lineUtf8));
    ui_->logView->viewport()->repaint();
}

void UploadWindow::showNotice(const std::string& textUtf8) {
    showPlainNotice(this, QString::fromUtf8(textUtf8));
    messageBoxClosed();
}

bool UploadWindow::askTrust(const tarnwick::TrustQuestion& question) {
    const bool trusted = askToTrustServer(this, QString::fromStdString(question.server),
                                          QString::fromStdString(question.fingerprint),
                                          QString::fromStdString(question.previous));
    messageBoxClosed();
    return trusted;
}

// Without a keyring both controls are disabled; Qt shows a disabled control's tooltip, which
// tells why.
void UploadWindow::keyringAvailabilityKnown(bool available) {
    if (available) {
        ui_->rememberPasswordBox->setToolTip(QString::fromUtf8(kRememberPasswordTip));
        ui_->forgetPasswordButton->setToolTip(QString::fromUtf8(kForgetPasswordTip));
    } else {
        const QString why = QString::fromUtf8(kNoKeyringTip).arg(keyring_.unavailableReason());
        ui_->rememberPasswordBox->setToolTip(why);
        ui_->forgetPasswordButton->setToolTip(why);
        ui_->rememberPasswordBox->setChecked(false);
        ui_->forgetPasswordButton->setEnabled(false);
    }
    ui_->rememberPasswordBox->setEnabled(available);
    // A lookup made before the answer came may have stopped at available(), so it is made again
    // now.
    lookUpStoredPassword();
}

QString UploadWindow::keyringEntry() const {
    // Built from the same bytes that typedRequest sends, so the entry belongs to the login
    // actually used. Callers take an empty name to mean that there is no entry.
    return keyringEntryName(choiceBytes(tarnwick::SlotRow::Host), 0,
                            tarnwick::settingTyped(utf8(ui_->userEdit->text())));
}

// Each change of the host or user name asks the keyring afresh; an answer for an entry that is
// no longer the current one is dropped. A password the window filled in for another station
// is taken out again.
void UploadWindow::lookUpStoredPassword() {
    const QString entry = keyringEntry();
    // Stays disabled until the keyring confirms that it holds a password for this entry.
    ui_->forgetPasswordButton->setEnabled(false);
    if (!filledEntry_.isEmpty() && filledEntry_ != entry) {
        ui_->passwordEdit->clear();
        filledEntry_.clear();
    }
    if (entry.isEmpty() || !keyring_.available()) {
        return;
    }
    keyring_.read(entry, this, [this, entry](const PasswordKeyring::Answer& answer) {
        if (!answer.password || entry != keyringEntry()) {
            return;
        }
        ui_->forgetPasswordButton->setEnabled(true);
        ui_->rememberPasswordBox->setChecked(true);
        // A password the user typed is not overwritten: only an empty box, or one filled earlier
        // for this same entry, takes the stored password.
        if (ui_->passwordEdit->text().isEmpty() || filledEntry_ == entry) {
            ui_->passwordEdit->setText(*answer.password);
            filledEntry_ = entry;
        }
    });
}

void UploadWindow::rememberPassword(const QString& entry, const QString& password) {
    // A password the window filled in from the keyring is kept there already.
    if (entry.isEmpty() || !keyring_.available() || !ui_->rememberPasswordBox->isChecked() ||
        filledEntry_ == entry) {
        return;
    }
    // The answer may come after the boxes have changed, so the forget button is enabled only if
    // the stored entry is still the current one.
    keyring_.store(entry, password, this, [this, entry](const PasswordKeyring::Answer& answer) {
        if (!answer.ok) {
            showNotice(utf8(QString::fromUtf8(kPasswordNotStored).arg(answer.error)));
        } else if (entry == keyringEntry()) {
            ui_->forgetPasswordButton->setEnabled(true);
        }
    });
}

void UploadWindow::forgetPassword() {
    const QString entry = keyringEntry();
    if (entry.isEmpty()) {
        return;
    }
    ui_->forgetPasswordButton->setEnabled(false);
    ui_->rememberPasswordBox->setChecked(false);
    // Only a password the window filled in is taken out; one typed by the user stays in the box.
    if (filledEntry_ == entry) {
        ui_->passwordEdit->clear();
        filledEntry_.clear();
    }
    keyring_.remove(entry, this, [this](const PasswordKeyring::Answer& answer) {
        if (!answer.ok) {
            showNotice(utf8(QString::fromUtf8(kPasswordNotRemoved).arg(answer.error)));
        }
    });
}

// Whatever its outcome, a finished upload offers to clear the local directory again.
void UploadWindow::uploadFinished() {
    ui_->clearLocalDirButton->show();
}

}  // namespace tarnwick::gui
