#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "config/configuration.h"
#include "publish/upload.h"

namespace Ui {
class TFormFTP;
}
class QComboBox;

// The upload window. One instance lives for the whole run (FormFTP); the main window shows it
// modally with exec().
//
// It is the upload's view: the upload writes its log into `log`, shows its notices as plain
// message boxes over the window and makes `Button3` visible again.
class TFormFTP : public QDialog, private tarnwick::UploadView {
    Q_OBJECT
  public:
    explicit TFormFTP(QWidget* parent = nullptr);
    ~TFormFTP() override;

  public slots:
    void FormActivate();    // fills the three choice lists from the configuration file
    void FormDeactivate();  // empties them
    void FormCreate();      // "Wyślij pliki": the upload
    void Button3Click();    // "Wyczyść katalog lokalny"
    void BitBtn1Click();    // "Zamknij": saves "FTP.log" and closes

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // UploadView
    void clearLog() override;
    void appendLogLine(const std::string& lineUtf8) override;
    void showNotice(const std::string& textUtf8) override;
    void showClearButton() override;
    bool askTrust(const tarnwick::TrustQuestion& question) override;

    // Runs a command; an error it throws goes to the standard error box.
    void guarded(const std::function<void()>& body);
    // A message box over the window has closed and the window is active again.
    void messageBoxClosed();
    QList<QComboBox*> choiceLists() const;
    // The bytes of the value that the box of `row` shows.
    std::string choiceBytes(tarnwick::SlotRow row) const;

    std::unique_ptr<Ui::TFormFTP> ui_;
    std::unique_ptr<tarnwick::FtpClient> ftp;  // the FTP client, connected only during an upload
    tarnwick::Upload upload_;
    // The bytes the choice lists were last filled from, kept while the lists are empty, so that
    // a chosen entry reaches the server byte for byte.
    tarnwick::UploadChoices choices_;
    // The slot (0-based) of the entry last picked in each choice list, until its text is edited;
    // -1: none. It tells apart entries that show alike but differ in their bytes.
    std::array<int, 3> picked_{-1, -1, -1};
};

extern TFormFTP* FormFTP;
