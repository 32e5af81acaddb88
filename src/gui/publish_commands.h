#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "config/station_choices.h"
#include "gui/password_keyring.h"
#include "gui/publish_worker.h"
#include "publish/publish_schedule.h"
#include "sources/qso_reception.h"

class QAction;
class QLabel;
class QMainWindow;
class QSystemTrayIcon;

namespace tarnwick::gui {

// The main window's publishing: "Publikuj" (one changed-only publish of the station last used
// in the upload window, from the picked ADIF file) and "Publikuj automatycznie" (the same each
// time the ADIF file has changed and settled, while the program runs). The publish runs on a
// thread of its own (PublishWorker); the window's status bar says what happened last, and the
// upload window's log shows the upload's lines while it is open. The password comes from the
// system's keyring when the user had it remembered there, else it is asked once per run. While
// publishing goes on automatically, the window may go to the system tray.
class PublishCommands : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<QString()> adifFile;              // the picked ADIF file, "" for none
        std::function<void()> openUploadWindow;         // no station used yet
        std::function<void(const QString&)> uploadLog;  // a line for the upload window's log
    };

    PublishCommands(QMainWindow* window, QAction* publishAction, QAction* automaticAction,
                    Hooks hooks);
    ~PublishCommands() override;

    // The times of the automatic publishing (tests shorten them).
    void setWatchTiming(WatchTiming timing) { timing_ = timing; }
    bool automaticRunning() const { return worker_.automatic(); }

    // The window was minimised: true when it went to the system tray instead (only while
    // publishing goes on automatically, and where the desktop has a tray).
    bool minimiseToTray();

  public slots:
    void publish();                 // "Publikuj"
    void setAutomatic(bool on);     // "Publikuj automatycznie" checked or unchecked
    void resumeRememberedChoice();  // at the start: automatic publishing when it was left on

  private:
    using Start = std::function<void(StationPublishSettings)>;
    // The station last used, with the ADIF file; nullopt when there is none (the upload window
    // was opened) or a value is missing (refused).
    std::optional<StationPublishSettings> stationSettings();
    // The last station with its password, handed to `start` at once or once the keyring has
    // answered; `notStarted` when there is no station or no password was given.
    void withStation(Start start, std::function<void()> notStarted);
    // The password typed for the run (asked once); false when it was not given.
    bool askPassword(UploadRequest& request);
    void reported(const PublishReport& report, const QDateTime& retryAt);
    void finished(bool refused, const PublishReport& last);
    void received(const ReceptionEvent& event);
    // The station's port cannot be listened on (`why`): automatic publishing stays off.
    void cannotListen(const QString& why);
    // The last QSO received, beside the status bar's message ("" clears it).
    void showLastQso(const QString& text);
    void showStatus(const QString& text);
    void updateActions();
    void showWindow();

    QMainWindow* window_;
    QAction* publishAction_;
    QAction* automaticAction_;
    Hooks hooks_;
    PublishWorker worker_;
    WatchTiming timing_;
    PasswordKeyring keyring_;
    bool awaitingPassword_ = false;              // the keyring has yet to answer
    QSystemTrayIcon* tray_ = nullptr;            // made when the desktop has a tray
    std::string host_, user_;                    // the running publish's server and login
    QsoSource qsoSource_ = QsoSource::AdifFile;  // the station's source of QSOs
    ListenSettings listening_;                   // and what its automatic publishing listens to
    QLabel* lastQsoLabel_;                       // in the status bar, while listening
};

}  // namespace tarnwick::gui
