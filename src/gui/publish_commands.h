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
// time the ADIF file has changed and settled, while the program runs). With no station used
// yet, the upload window is the first step: the station confirmed there is published. The
// publish runs on a thread of its own (PublishWorker); the window's status bar (and the tray's
// tooltip) says what happened last, and the upload window's log shows the upload's lines while
// it is open. The password comes from the system's keyring when the user had it remembered
// there, else it is asked once per run. While publishing goes on automatically, the window may
// go to the system tray, and a changed choice reaches the running publishing at once.
class PublishCommands : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<QString()> adifFile;  // the picked ADIF file, "" for none
        // No station used yet: shows the upload window as the publish's first step, where each
        // confirmed station (remembered by then) is handed to `publish` (true: it started);
        // returns once the window was closed.
        std::function<void(std::function<bool()> publish)> chooseStation;
        std::function<void(const QString&)> uploadLog;    // a line for the upload window's log
        std::function<void(const PublishReport&)> ended;  // a run has ended: its last report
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
    // A choice that publishing uses may have changed (the station, its user or search page,
    // the server settings, the ADIF file): the running automatic publishing takes it from its
    // next publish on; one that needs a new login ends the running session and starts anew.
    void choicesChanged();

  private:
    // What a publish uses, as the settings stand now: the station last used (its slot) and
    // its settings, without the password.
    struct Choices {
        int station = 0;
        StationPublishSettings settings;
        QsoSource qsoSource = QsoSource::AdifFile;  // where the QSOs come from
        ListenSettings listening;                   // what its automatic publishing listens to
    };
    // nullopt when no station was used yet, or a value is missing (refused when `tell`).
    std::optional<Choices> loadChoices(bool tell);
    // Whether going from `running` to `now` needs a new login or watch.
    static bool needsNewSession(const Choices& running, const Choices& now);
    using Start = std::function<void(Choices)>;
    // The last station with its password, handed to `start` at once or once the keyring has
    // answered; `notStarted` when there is no station or no password was given.
    void withStation(Start start, std::function<void()> notStarted);
    // The password typed for the run (asked once); false when it was not given.
    bool askPassword(UploadRequest& request);
    // Starts "Publikuj" or the automatic publishing with the last station: true when it runs
    // or waits for the keyring.
    bool startPublish();
    bool startAutomatic();
    void runAutomatic(Choices choices);
    void automaticNotStarted();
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
    bool awaitingPassword_ = false;    // the keyring has yet to answer
    QSystemTrayIcon* tray_ = nullptr;  // made when the desktop has a tray
    Choices session_;                  // what the running (or last) publish uses
    bool switching_ = false;           // the running session ends for a new one
    QLabel* lastQsoLabel_;             // in the status bar, while listening
};

}  // namespace tarnwick::gui
