#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "config/configuration.h"
#include "gui/password_keyring.h"
#include "publish/station_publish.h"
#include "publish/upload.h"

namespace Ui {
class UploadWindow;
}
class QComboBox;

namespace tarnwick::gui {

// The upload window: the server, its log directory and the local directory chosen from the
// configured stations or typed, the user name and password, and the upload's log. The main
// window shows it modally.
//
// It is the upload's view: the upload writes its log into the log view, shows its notices as
// plain message boxes over the window; once it has finished, the clearing button is shown again.
//
// The password of a station's user may be kept in the system's keyring: with "Zapamiętaj hasło"
// ticked, an upload whose login the server accepted stores the password typed; once the host and
// user name name a station whose password is kept, the window fills it in (so the upload asks
// nothing) and ticks the box; "Zapomnij hasło" removes it.
class UploadWindow : public QDialog, private tarnwick::UploadView {
    Q_OBJECT
  public:
    explicit UploadWindow(QWidget* parent = nullptr);
    ~UploadWindow() override;

  public slots:
    void fillChoiceLists();      // from the configuration file
    void emptyChoiceLists();     // while the window is not active
    void uploadFiles();          // "Wyślij pliki"
    void clearLocalDirectory();  // "Wyczyść katalog lokalny"
    void saveLogAndClose();      // "Zamknij": saves "FTP.log" and closes
    void editSearchPage();       // "Wyszukiwarka...": the station's search page

  public:
    // A line of an upload that the main window runs (publishing), shown in the log while the
    // window is open.
    void appendPublishLine(const QString& line);

    // The window as the first step of a publish, when no station was used yet: shown modally,
    // its button reads "Publikuj"; pressing it with one station's values chosen from the lists
    // and the user name and password typed remembers that station (as a completed upload
    // does) and calls `publish`, whose lines the log then shows. Returns once the window was
    // closed; closed without that, nothing is published. Opened from the menu, the window
    // uploads as ever.
    void servePublish(std::function<bool()> publish);
    // The publish that the main window ran has ended: with "Zapamiętaj hasło" ticked, the
    // password confirmed for it is kept once the server accepted the login.
    void publishEnded(const tarnwick::PublishReport& last);

  signals:
    // A choice of a station that publishing uses was saved (its search page, the station
    // uploaded to and its user name).
    void stationChoicesSaved();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // UploadView
    void clearLog() override;
    void appendLogLine(const std::string& lineUtf8) override;
    void showNotice(const std::string& textUtf8) override;
    void uploadFinished() override;
    bool askTrust(const tarnwick::TrustQuestion& question) override;

    // The button's click: the upload, or the publish that the window serves.
    void sendClicked();
    void confirmPublish();
    // The request of the six inputs as they stand.
    tarnwick::UploadRequest typedRequest() const;
    // Runs a command; an error it throws goes to the standard error box.
    void guarded(const std::function<void()>& body);
    // A message box over the window has closed and the window is active again.
    void messageBoxClosed();
    QList<QComboBox*> choiceLists() const;
    // The bytes of the value that the box of `row` shows.
    std::string choiceBytes(tarnwick::SlotRow row) const;
    // The station slot whose three values the lists show, 0 when none.
    int chosenStation() const;
    // After a completed upload to a station: it becomes the one that publishing uses, with
    // the user name and mode, and the password for the rest of the run.
    void rememberStation(int slot, const tarnwick::UploadRequest& request);

    // The remembered password.
    void keyringAvailabilityKnown(bool available);
    QString keyringEntry() const;  // of the host and user name as they stand; empty: none
    void lookUpStoredPassword();
    void rememberPassword(const QString& entry, const QString& password);
    void forgetPassword();

    std::unique_ptr<Ui::UploadWindow> ui_;
    // The FTP client, connected only during an upload.
    std::unique_ptr<tarnwick::FtpClient> ftpClient_;
    tarnwick::Upload upload_;
    // The bytes the choice lists were last filled from, kept while the lists are empty, so that
    // a chosen entry reaches the server byte for byte.
    tarnwick::UploadChoices choices_;
    // The slot (0-based) of the entry last picked in each choice list, until its text is edited;
    // -1: none. It tells apart entries that show alike but differ in their bytes.
    std::array<int, 3> picked_{-1, -1, -1};
    PasswordKeyring keyring_;
    // The keyring entry whose password the password box shows, filled in by the window and not
    // edited since; empty: none.
    QString filledEntry_;
    // While the window serves a publish: what publishes the station confirmed, and the keyring
    // entry and password to keep once the server has accepted the login.
    std::function<bool()> publish_;
    QString publishEntry_;
    QString publishPassword_;
    QString sendCaption_;  // "Wyślij pliki"
};

}  // namespace tarnwick::gui
