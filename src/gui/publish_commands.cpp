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
#include "publish/user_files.h"
#include "sources/udp_listener.h"
#include "web/search_page.h"

namespace tarnwick::gui {

PublishCommands::PublishCommands(QMainWindow* window, QAction* publishAction,
                                 QAction* automaticAction, Hooks hooks)
    : QObject(window),
      window_(window),
      publishAction_(publishAction),
      automaticAction_(automaticAction),
      hooks_(std::move(hooks)) {
    connect(publishAction_, &QAction::triggered, this, &PublishCommands::publish);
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

PublishCommands::~PublishCommands() {
    // The thread ends before the window it reports to.
    worker_.blockSignals(true);
    worker_.stop();
}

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

std::optional<StationPublishSettings> PublishCommands::stationSettings() {
    const std::filesystem::path dir = configDir();
    const int slot = loadLastStation(dir);
    if (slot == 0) {
        if (hooks_.openUploadWindow) {
            hooks_.openUploadWindow();
        }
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
        showRefusal(window_, QString::fromUtf8(kStationIncomplete).arg(slot));
        return std::nullopt;
    }
    request.localDir = localDirPrefix(localDir);

    // The picked ADIF file, else the one the station's slot names.
    QString adif = hooks_.adifFile ? hooks_.adifFile() : QString();
    if (adif.isEmpty()) {
        adif = settingText(values[slotKeyIndex(SlotRow::AdifPath, slot)]);
    }
    if (adif.isEmpty()) {
        showRefusal(window_, QString::fromUtf8(kNoAdifSelected));
        return std::nullopt;
    }

    // The search page goes before the status file: written afresh, stored when it changed.
    if (choices.searchPage) {
        SearchPageSettings page;
        if (!choices.title.empty()) {
            page.titleUtf8 = choices.title;
        }
        if (!choices.qslAddress.empty()) {
            page.qslTemplate = choices.qslAddress;
        }
        writeSearchPage(pathFromLocal8Bit(localDir), page);
        request.extraFiles.push_back(kSearchPageFileName);
    }

    host_ = request.host;
    user_ = request.user;
    qsoSource_ = choices.qsoSource;
    listening_ = stationListening(choices);
    StationPublishSettings settings;
    settings.adifPath = adif.toUtf8().toStdString();
    settings.localDir = localDir;
    settings.request = std::move(request);
    settings.security = userClientSecurity();
    settings.recordFile = dir / kStoredFilesFileName;
    return settings;
}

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

void PublishCommands::withStation(Start start, std::function<void()> notStarted) {
    std::optional<StationPublishSettings> settings = stationSettings();
    if (!settings) {
        notStarted();
        return;
    }
    UploadRequest& request = settings->request;
    if (isKeyLogin(request, settings->security)) {
        start(std::move(*settings));
        return;
    }
    if (const std::optional<std::string> typed = runPassword(request.host, request.user)) {
        request.password = *typed;
        start(std::move(*settings));
        return;
    }
    const QString entry = keyringEntryName(request.host, request.port, request.user);
    if (entry.isEmpty()) {
        askPassword(request) ? start(std::move(*settings)) : notStarted();
        return;
    }
    awaitingPassword_ = true;
    updateActions();
    keyring_.read(entry, this,
                  [this, settings = *settings, start,
                   notStarted](const PasswordKeyring::Answer& answer) mutable {
                      awaitingPassword_ = false;
                      updateActions();
                      runGuarded(window_, [&] {
                          UploadRequest& request = settings.request;
                          if (answer.ok && answer.password && !answer.password->isEmpty()) {
                              request.password = answer.password->toUtf8().toStdString();
                          } else if (!askPassword(request)) {
                              notStarted();
                              return;
                          }
                          start(std::move(settings));
                      });
                  });
}

void PublishCommands::publish() {
    if (worker_.running() || awaitingPassword_) {
        return;
    }
    runGuarded(window_, [this] {
        withStation(
            [this](StationPublishSettings settings) {
                if (worker_.running()) {
                    return;
                }
                showStatus(QString::fromUtf8(kPublishing));
                worker_.publishOnce(std::move(settings));
                updateActions();
            },
            [] {});
    });
}

void PublishCommands::setAutomatic(bool on) {
    if (on == worker_.automatic()) {
        return;
    }
    if (!on) {
        worker_.stop();
        runGuarded(window_, [] { saveAutomaticPublishing(configDir(), false); });
        showLastQso({});
        showStatus(QString::fromUtf8(kAutomaticOff));
        updateActions();
        return;
    }
    const auto notStarted = [this] {
        const QSignalBlocker blocker(automaticAction_);
        automaticAction_->setChecked(false);
        updateActions();
    };
    if (worker_.running() || awaitingPassword_) {
        notStarted();
        return;
    }
    bool asked = false;
    runGuarded(window_, [&] {
        withStation(
            [this, notStarted](StationPublishSettings settings) {
                if (worker_.running() || !automaticAction_->isChecked()) {
                    notStarted();
                    return;
                }
                bool started = false;
                runGuarded(window_, [&] {
                    const QString adif = QString::fromUtf8(settings.adifPath.c_str());
                    try {
                        worker_.startAutomatic(std::move(settings), timing_, listening_);
                    } catch (const ListenError& error) {
                        cannotListen(QString::fromUtf8(error.what()));
                        return;
                    }
                    started = true;
                    saveAutomaticPublishing(configDir(), true);
                    showLastQso({});
                    showStatus(listening_.sources.empty()
                                   ? QString::fromUtf8(kAutomaticOn).arg(adif)
                                   : QString::fromUtf8(kAutomaticListening)
                                         .arg(qsoSourceName(qsoSource_))
                                         .arg(listening_.sources.front().port)
                                         .arg(adif));
                });
                started ? updateActions() : notStarted();
            },
            notStarted);
        asked = true;
    });
    if (!asked) {
        notStarted();
    }
}

void PublishCommands::resumeRememberedChoice() {
    bool remembered = false;
    runGuarded(window_, [&] { remembered = loadAutomaticPublishing(configDir()); });
    if (remembered && !automaticAction_->isChecked()) {
        automaticAction_->setChecked(true);
    }
}

void PublishCommands::reported(const PublishReport& report, const QDateTime& retryAt) {
    showStatus(publishStatusText(report, retryAt, QDateTime::currentDateTime()));
    if (report.outcome == PublishReport::Outcome::LoginRefused) {
        forgetRunPassword(host_, user_);  // asked again next time
    }
}

void PublishCommands::cannotListen(const QString& why) {
    runGuarded(window_, [] { saveAutomaticPublishing(configDir(), false); });
    const QString message = QString::fromUtf8(kAutomaticCannotListen).arg(why);
    showStatus(message.section(QLatin1Char('\n'), 0, 0));
    showWindow();
    showRefusal(window_, message);
}

void PublishCommands::finished(bool refused, const PublishReport& last) {
    const bool wasAutomatic = automaticAction_->isChecked();
    if (wasAutomatic) {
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

void PublishCommands::showWindow() {
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

}  // namespace tarnwick::gui
