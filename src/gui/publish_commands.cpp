/*
 * Publishes a station's log from two window actions, once or automatically, through a worker whose
 * signals come back as status text, upload log lines and message boxes. A start loads the
 * station's choices, finds a password and then hands the settings to the worker. The password may
 * come later from the keyring, so awaitingPassword_ holds off a second start meanwhile and the
 * state is checked again when the answer arrives. session_ keeps the choices in use, to tell
 * whether a change needs a new login and whose password to forget after a refusal.
 */
#include "gui/publish_commands.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include "base/cp1250.h"
#include "base/file_io.h"
#include "config/config_dir.h"
#include "config/configuration.h"
#include "config/station_choices.h"
#include "conversion/messages.h"
#include "gui/message_boxes.h"
#include "gui/messages.h"
#include "gui/publish_status.h"
#include "gui/qso_listening.h"
#include "gui/run_passwords.h"
#include "gui/setting_text.h"
#include "publish/stored_files_record.h"
#include "publish/upload.h"
#include "publish/user_files.h"
#include "sources/udp_listener.h"
#include "web/search_page.h"

namespace tarnwick::gui {

// Wires the actions and the worker to this object and adds the label of the last QSO. Where the
// system has a tray, an icon is made too, but it is not shown here: updateActions() shows it while
// automatic publishing runs.
PublishCommands::PublishCommands(QMainWindow* window, QAction* publishAction,
                                 QAction* automaticAction, Hooks hooks)
    : QObject(window),
      window_(window),
      publishAction_(publishAction),
      automaticAction_(automaticAction),
      hooks_(std::move(hooks)) {
    connect(publishAction_, &QAction::triggered, this, &PublishCommands::publish);
    // toggled also fires when code sets the check, unlike triggered. resumeRememberedChoice()
    // relies on this, and code that only corrects the check must block the action's signals.
    connect(automaticAction_, &QAction::toggled, this, &PublishCommands::setAutomatic);
    connect(&worker_, &PublishWorker::logLine, this, [this](const QString& line) {
        if (hooks_.uploadLog) {
            hooks_.uploadLog(line);
        }
        // The event, without its time stamp (date and time of day).
        showStatus(line.section(QLatin1Char(' '), 2).trimmed());
    });
    connect(&worker_, &PublishWorker::reported, this, &PublishCommands::reported);
    connect(&worker_, &PublishWorker::finished, this, &PublishCommands::finished);
    connect(&worker_, &PublishWorker::received, this, &PublishCommands::received);
    // Made before the tray icon, because showStatus() reads the label whenever there is an icon.
    lastQsoLabel_ = new QLabel(window_);
    lastQsoLabel_->setObjectName(QStringLiteral("lastQsoLabel"));
    window_->statusBar()->addPermanentWidget(lastQsoLabel_);
    lastQsoLabel_->hide();

#if QT_CONFIG(systemtrayicon)
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        auto* menu = new QMenu(window_);
        connect(menu->addAction(QString::fromUtf8(kTrayShow)), &QAction::triggered, this,
                &PublishCommands::showWindow);
        connect(menu->addAction(QString::fromUtf8(kTrayQuit)), &QAction::triggered, qApp,
                &QCoreApplication::quit);
        tray_->setContextMenu(menu);
        tray_->setToolTip(window_->windowTitle().trimmed());
        connect(
            tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    showWindow();
                }
            });
    }
#endif
}

// Signals are blocked before the stop, so that an ending run cannot call finished() here, which
// would touch the actions and might open a box while the window is being torn down.
PublishCommands::~PublishCommands() {
    // The thread ends before the window it reports to.
    worker_.blockSignals(true);
    worker_.stop();
}

// Shows the text in the status bar and in the tray icon's tooltip, which can still be read while
// the window is hidden. The tooltip gets the last QSO as a second line, if there is one.
void PublishCommands::showStatus(const QString& text) {
    window_->statusBar()->showMessage(text);
#if QT_CONFIG(systemtrayicon)
    if (tray_ != nullptr) {
        tray_->setToolTip(lastQsoLabel_->text().isEmpty()
                              ? text
                              : text + QLatin1Char('\n') + lastQsoLabel_->text());
    }
#endif
}

void PublishCommands::showLastQso(const QString& text) {
    lastQsoLabel_->setText(text);
    // Room for the whole text in the window's font; the message beside it gives way.
    lastQsoLabel_->setMinimumWidth(lastQsoLabel_->fontMetrics().horizontalAdvance(text) +
                                   lastQsoLabel_->fontMetrics().averageCharWidth());
    lastQsoLabel_->setVisible(!text.isEmpty());
    // Showing the current message again rebuilds the tooltip with the new QSO text.
    showStatus(window_->statusBar()->currentMessage());
}

void PublishCommands::received(const ReceptionEvent& event) {
    // What changed the log stays named beside the status; a repeated announcement (WSJT-X
    // sends each QSO twice) and the rest pass as the status.
    if (event.kind == ReceptionEvent::Kind::Applied &&
        event.outcome != QsoLog::Outcome::Duplicate && event.outcome != QsoLog::Outcome::NotFound) {
        showLastQso(receptionText(event));
    } else {
        showStatus(receptionText(event));
    }
}

// Works out the actions' state from the worker and awaitingPassword_ as they are now, so a change
// to either needs a call afterwards. The automatic action is not disabled by a pending password:
// the user can still uncheck it, and runAutomatic() looks at the check when the answer comes.
void PublishCommands::updateActions() {
    publishAction_->setEnabled(!worker_.running() && !awaitingPassword_);
    // A single publish going on: automatic publishing waits for its end.
    automaticAction_->setEnabled(!worker_.running() || worker_.automatic());
#if QT_CONFIG(systemtrayicon)
    if (tray_ != nullptr) {
        tray_->setVisible(worker_.automatic());
    }
#endif
}

// Reads the current station afresh from the configuration. Returns nothing when no station is
// chosen, a needed setting is empty or no ADIF file is named; `tell` adds a box for the last two,
// while a missing station is passed over silently. The password is left for the caller to fill in.
std::optional<PublishCommands::Choices> PublishCommands::loadChoices(bool tell) {
    const std::filesystem::path dir = configDir();
    const int slot = loadLastStation(dir);
    if (slot == 0) {
        return std::nullopt;
    }
    const ConfigValues values = loadConfiguration(dir);
    const StationChoices choices = loadStationChoices(dir, slot);
    UploadRequest request;
    request.host = values[slotKeyIndex(SlotRow::Host, slot)];
    request.remoteDir = values[slotKeyIndex(SlotRow::RemoteDir, slot)];
    // A local path in the system's 8-bit encoding, as the upload takes it, whichever encoding
    // the file holds it in.
    const std::string localDir =
        settingTyped(settingShown(values[slotKeyIndex(SlotRow::LocalDir, slot)]));
    request.user = choices.user;
    request.mode = choices.mode;
    if (request.host.empty() || request.remoteDir.empty() || localDir.empty() ||
        request.user.empty()) {
        if (tell) {
            showRefusal(window_, QString::fromUtf8(kStationIncomplete).arg(slot));
        }
        return std::nullopt;
    }
    request.localDir = localDirPrefix(localDir);

    // The picked ADIF file, else the one the station's slot names.
    QString adif = hooks_.adifFile ? hooks_.adifFile() : QString();
    if (adif.isEmpty()) {
        adif = settingText(values[slotKeyIndex(SlotRow::AdifPath, slot)]);
    }
    if (adif.isEmpty()) {
        if (tell) {
            showRefusal(window_, QString::fromUtf8(kNoAdifSelected));
        }
        return std::nullopt;
    }

    Choices now;
    now.station = slot;
    StationPublishSettings& settings = now.settings;
    // Left unset when no search page is wanted. An empty title or address keeps the value that
    // SearchPageSettings starts with.
    if (choices.searchPage) {
        SearchPageSettings& page = settings.searchPage.emplace();
        if (!choices.title.empty()) {
            page.titleUtf8 = choices.title;
        }
        if (!choices.qslAddress.empty()) {
            page.qslTemplate = choices.qslAddress;
        }
    }
    now.qsoSource = choices.qsoSource;
    now.listening = stationListening(choices);
    settings.adifPath = adif.toUtf8().toStdString();
    settings.localDir = localDir;
    settings.request = std::move(request);
    settings.security = userClientSecurity();
    settings.recordFile = dir / kStoredFilesFileName;
    return now;
}

// True when the change touches the login, the ADIF file or where QSOs come from, which a running
// session cannot take over. Other changes go to the worker as an update: a new page title keeps
// the connection, a new host does not.
bool PublishCommands::needsNewSession(const Choices& running, const Choices& now) {
    const UploadRequest& a = running.settings.request;
    const UploadRequest& b = now.settings.request;
    return running.station != now.station || a.host != b.host || a.port != b.port ||
           a.user != b.user || running.settings.adifPath != now.settings.adifPath ||
           running.qsoSource != now.qsoSource || running.listening != now.listening;
}

// Returns false, with the request unchanged, when the dialog is cancelled or left empty. A typed
// password is also remembered for this run, so the next start with the same host and user finds it
// through runPassword() and does not ask.
bool PublishCommands::askPassword(UploadRequest& request) {
    bool given = false;
    const QString typed =
        QInputDialog::getText(window_, QString::fromUtf8(kPasswordCaption),
                              QString::fromUtf8(kPasswordPrompt)
                                  .arg(settingText(request.user), settingText(request.host)),
                              QLineEdit::Password, QString(), &given);
    if (!given || typed.isEmpty()) {
        return false;
    }
    request.password = typed.toUtf8().toStdString();
    rememberRunPassword(request.host, request.user, request.password);
    return true;
}

// Finds the password in a fixed order: none for a key login, then the one typed in this run, then
// the keyring, then the user. It ends in `start` or `notStarted`, either before it returns or
// later from the event loop, so `start` must check again that nothing else has begun. If something
// throws, neither may have been called.
void PublishCommands::withStation(Start start, std::function<void()> notStarted) {
    std::optional<Choices> choices = loadChoices(true);
    if (!choices) {
        notStarted();
        return;
    }
    UploadRequest& request = choices->settings.request;
    if (isKeyLogin(request, choices->settings.security)) {
        start(std::move(*choices));
        return;
    }
    // Looked up before the keyring, so a password typed in this run wins over one kept there.
    if (const std::optional<std::string> typed = runPassword(request.host, request.user)) {
        request.password = *typed;
        start(std::move(*choices));
        return;
    }
    const QString entry = keyringEntryName(request.host, request.port, request.user);
    // The host could not be read as a server address, so there is no entry to look up and the user
    // is asked directly.
    if (entry.isEmpty()) {
        askPassword(request) ? start(std::move(*choices)) : notStarted();
        return;
    }
    awaitingPassword_ = true;
    updateActions();
    // The lambda holds its own copy of the choices, because the local ones are gone when the
    // answer comes, and is mutable so that the password can be put into that copy.
    keyring_.read(entry, this,
                  [this, choices = *choices, start,
                   notStarted](const PasswordKeyring::Answer& answer) mutable {
                      // Cleared before the guarded part, so an error in there cannot leave the
                      // publish action disabled.
                      awaitingPassword_ = false;
                      updateActions();
                      runGuarded(window_, [&] {
                          UploadRequest& request = choices.settings.request;
                          // A failed read, a missing entry and an empty kept password all lead to
                          // the prompt.
                          if (answer.ok && answer.password && !answer.password->isEmpty()) {
                              request.password = answer.password->toUtf8().toStdString();
                          } else if (!askPassword(request)) {
                              notStarted();
                              return;
                          }
                          start(std::move(choices));
                      });
                  });
}

// Starts a single publish. The result tells whether one is under way, and a pending keyring read
// counts as that, since the start may still go through when the answer comes.
bool PublishCommands::startPublish() {
    if (worker_.running() || awaitingPassword_) {
        return false;
    }
    runGuarded(window_, [this] {
        withStation(
            [this](Choices choices) {
                // The password may have taken a dialog or a keyring read, and another run may have
                // begun in that time.
                if (worker_.running()) {
                    return;
                }
                showStatus(QString::fromUtf8(kPublishing));
                // Copied before the settings are moved into the worker; reported() later takes the
                // host and user from here.
                session_ = choices;
                worker_.publishOnce(std::move(choices.settings));
                updateActions();
            },
            [] {});
    });
    return worker_.running() || awaitingPassword_;
}

void PublishCommands::publish() {
    if (worker_.running() || awaitingPassword_) {
        return;
    }
    runGuarded(window_, [this] {
        // Without a station there is nothing to publish yet, so the hook lets the user choose one
        // and gets startPublish() to call afterwards.
        if (loadLastStation(configDir()) == 0) {
            if (hooks_.chooseStation) {
                hooks_.chooseStation([this] { return startPublish(); });
            }
            return;
        }
        startPublish();
    });
}

// Takes back the check after a start that did not happen. The blocker keeps this from running
// setAutomatic(false), which would save the remembered choice as off and report that publishing
// was switched off.
void PublishCommands::automaticNotStarted() {
    const QSignalBlocker blocker(automaticAction_);
    automaticAction_->setChecked(false);
    updateActions();
}

void PublishCommands::runAutomatic(Choices choices) {
    // The user may have unchecked the action, or another run may have begun, while the password
    // was awaited.
    if (worker_.running() || !automaticAction_->isChecked()) {
        automaticNotStarted();
        return;
    }
    bool started = false;
    runGuarded(window_, [&] {
        // Taken now for the status text, because the settings are moved into the worker below.
        const QString adif = QString::fromUtf8(choices.settings.adifPath.c_str());
        session_ = choices;
        try {
            worker_.startAutomatic(std::move(choices.settings), timing_, choices.listening);
        } catch (const ListenError& error) {
            // `started` is still false here, so after this message the action is unchecked at the
            // end.
            cannotListen(QString::fromUtf8(error.what()));
            return;
        }
        // Set before the choice is saved: should the saving throw, the worker is running all the
        // same and the action must stay checked.
        started = true;
        saveAutomaticPublishing(configDir(), true);
        showLastQso({});
        const ListenSettings& listening = session_.listening;
        showStatus(listening.sources.empty() ? QString::fromUtf8(kAutomaticOn).arg(adif)
                                             : QString::fromUtf8(kAutomaticListening)
                                                   .arg(qsoSourceName(session_.qsoSource))
                                                   .arg(listening.sources.front().port)
                                                   .arg(adif));
    });
    started ? updateActions() : automaticNotStarted();
}

// Returns true when automatic publishing runs or still waits for the keyring. `asked` stays false
// if withStation() throws; neither callback may have run then, so the check is taken back here.
bool PublishCommands::startAutomatic() {
    bool asked = false;
    runGuarded(window_, [&] {
        withStation([this](Choices choices) { runAutomatic(std::move(choices)); },
                    [this] { automaticNotStarted(); });
        asked = true;
    });
    if (!asked) {
        automaticNotStarted();
    }
    return worker_.automatic() || awaitingPassword_;
}

// Runs on each change of the check, by the user or by code that does not block signals. Switching
// off also saves the choice, so it is not resumed later; switching on is saved by runAutomatic(),
// once the worker has started.
void PublishCommands::setAutomatic(bool on) {
    if (!on) {
        // While a password is still awaited there is nothing to stop: runAutomatic() finds the
        // action unchecked and gives up.
        if (worker_.automatic()) {
            worker_.stop();
        }
        runGuarded(window_, [] { saveAutomaticPublishing(configDir(), false); });
        showLastQso({});
        showStatus(QString::fromUtf8(kAutomaticOff));
        updateActions();
        return;
    }
    if (worker_.automatic()) {
        return;
    }
    // A single publish or a pending password comes first, so the check is taken back.
    if (worker_.running() || awaitingPassword_) {
        automaticNotStarted();
        return;
    }
    bool firstStation = false;
    runGuarded(window_, [&] { firstStation = loadLastStation(configDir()) == 0; });
    if (firstStation && hooks_.chooseStation) {
        runGuarded(window_, [this] {
            hooks_.chooseStation([this] {
                // The action may have been unchecked while the station was being chosen, so both
                // conditions are tested again before the start.
                return automaticAction_->isChecked() && !worker_.running() && startAutomatic();
            });
        });
        // Neither running nor waiting for a password after the hook means that nothing was
        // started.
        if (!worker_.automatic() && !awaitingPassword_) {
            automaticNotStarted();
        }
        return;
    }
    startAutomatic();
}

// Carries changed settings over to a running automatic session, by an update where the login can
// stay and by a stop and a new start where it cannot. Without such a session there is nothing to
// do, as the next start loads the settings afresh.
void PublishCommands::choicesChanged() {
    if (!worker_.automatic()) {
        return;
    }
    std::optional<Choices> now;
    runGuarded(window_, [&] { now = loadChoices(false); });
    if (!now) {
        return;  // not a station to publish: the running one goes on
    }
    if (!needsNewSession(session_, *now)) {
        // loadChoices() leaves the password empty. The running one still fits, because
        // needsNewSession() has found the same host and user.
        now->settings.request.password = session_.settings.request.password;
        session_ = *now;
        worker_.update(std::move(now->settings));
        return;
    }
    // The session ends cleanly (the file in flight is stored) and the new one logs in.
    switching_ = true;
    // While switching_ is set, finished() returns at once. Otherwise it would uncheck the action,
    // and runAutomatic() would then refuse to start the new session.
    worker_.stop();
    switching_ = false;
    // The action has already been unchecked on this path, with its signals blocked, so the saved
    // choice and the status are set here.
    if (!startAutomatic()) {
        runGuarded(window_, [] { saveAutomaticPublishing(configDir(), false); });
        showStatus(QString::fromUtf8(kAutomaticOff));
    }
}

void PublishCommands::resumeRememberedChoice() {
    bool remembered = false;
    runGuarded(window_, [&] { remembered = loadAutomaticPublishing(configDir()); });
    if (remembered && !automaticAction_->isChecked()) {
        // Emits toggled, so the start takes the same way through setAutomatic() as a click, with
        // the same checks and prompts.
        automaticAction_->setChecked(true);
    }
}

// Shows the outcome of a publish as the status, whether or not the run goes on. Outcomes other
// than Published and Stopped count as failures and get a line in the upload log as well.
void PublishCommands::reported(const PublishReport& report, const QDateTime& retryAt) {
    const QString text = publishStatusText(report, retryAt, QDateTime::currentDateTime());
    showStatus(text);
    using Outcome = PublishReport::Outcome;
    if (report.outcome != Outcome::Published && report.outcome != Outcome::Stopped &&
        hooks_.uploadLog) {
        // The upload log names what failed too, as an event of its own.
        hooks_.uploadLog(QString::fromStdString(uploadTimeStamp()) + QLatin1Char(' ') + text);
    }
    if (report.outcome == Outcome::LoginRefused) {
        // Asked again next time.
        forgetRunPassword(session_.settings.request.host, session_.settings.request.user);
    }
}

void PublishCommands::cannotListen(const QString& why) {
    runGuarded(window_, [] { saveAutomaticPublishing(configDir(), false); });
    const QString message = QString::fromUtf8(kAutomaticCannotListen).arg(why);
    // The status bar gets just the first line, the box the whole text. The window is brought back
    // before the box, as it may be hidden in the tray.
    showStatus(message.section(QLatin1Char('\n'), 0, 0));
    showWindow();
    showRefusal(window_, message);
}

// Puts the window's state back after a run has ended. A refusal also saves automatic publishing as
// off, so it is not resumed with a login or connection that was turned down; after another end the
// saved choice stays as it was.
void PublishCommands::finished(bool refused, const PublishReport& last) {
    if (switching_) {
        return;  // a new session follows at once
    }
    if (hooks_.ended) {
        hooks_.ended(last);
    }
    // Read before the action is unchecked below, since the last branch needs to know whether this
    // was a single publish.
    const bool wasAutomatic = automaticAction_->isChecked();
    if (wasAutomatic) {
        // Without the blocker, unchecking would run setAutomatic(false) and save the choice as off
        // even when nothing was refused.
        const QSignalBlocker blocker(automaticAction_);
        automaticAction_->setChecked(false);
        showLastQso({});
    }
    updateActions();
    if (refused) {
        runGuarded(window_, [] { saveAutomaticPublishing(configDir(), false); });
        const char* text = last.outcome == PublishReport::Outcome::LoginRefused
                               ? kAutomaticLoginRefused
                               : kAutomaticConnectionRefused;
        const QString message = QString::fromUtf8(text).arg(QString::fromStdString(last.error));
        showStatus(message.section(QLatin1Char('\n'), 0, 0));
        showWindow();
        showRefusal(window_, message);
    } else if (!wasAutomatic && last.outcome != PublishReport::Outcome::Published &&
               last.outcome != PublishReport::Outcome::Stopped) {
        // A single publish that failed is told in a box too, as the window's commands do.
        showRefusal(window_, publishStatusText(last, {}, QDateTime::currentDateTime()));
    }
}

// Returns true when the window was hidden, false when the caller must minimise it in the usual
// way. It hides the window only during automatic publishing, because updateActions() hides the
// icon at other times and the user would have no icon to bring the window back with.
bool PublishCommands::minimiseToTray() {
#if QT_CONFIG(systemtrayicon)
    if (tray_ != nullptr && worker_.automatic()) {
        tray_->show();
        window_->hide();
        return true;
    }
#endif
    return false;
}

// showNormal() brings the window back from hidden as well as from minimised; raising and
// activating then put it in front of other windows.
void PublishCommands::showWindow() {
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

}  // namespace tarnwick::gui
