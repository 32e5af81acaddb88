#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "conversion/line_count_memo.h"

namespace Ui {
class MainWindow;
}
class QFileDialog;

namespace tarnwick::gui {

class AboutDialog;
class HelpWindow;
class PublishCommands;
class ServerConfigDialog;
class UploadWindow;

// The main window: the ADIF and LOG file names and the commands, each one QAction that its
// button, its tool button and its menu item trigger. Closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The windows that the main window's commands show modally. Their owner creates them after
    // the main window and keeps them while it lives; a missing one is not shown.
    struct Dialogs {
        AboutDialog* about = nullptr;
        UploadWindow* upload = nullptr;
        ServerConfigDialog* serverConfig = nullptr;
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // A change saved in one of them reaches the running automatic publishing.
    void setDialogs(const Dialogs& dialogs);

    // The file name last confirmed in the ADIF file picker (empty until the first choice); LOG
    // splitting sizes its progress bar by it.
    const QString& pickedAdifFile() const { return pickedAdifFile_; }

    // What confirming `path` in the ADIF file picker does: it becomes the picked ADIF file, goes
    // into the ADIF path box and its folder becomes the current directory. Also for a file
    // dropped on the window and the file named on the command line.
    void pickAdifFile(const QString& path);

    // "Publikuj" and "Publikuj automatycznie".
    PublishCommands& publishing() const { return *publishing_; }

  public slots:
    void chooseAdifFile();    // "Wybierz plik ADIF": the ADIF file picker
    void createLogFile();     // "Utwórz plik *.LOG", also Enter in the ADIF path box
    void splitLogFile();      // "Sortuj plik *.LOG": the 36 TXT files
    void openUploadWindow();  // "Wysyłanie plików *.TXT na serwer przez FTP"
    void configureServers();  // "Konfiguracja serwerów FTP"
    void showAbout();         // "Info o programie..."
    void showHelp();          // "Działanie programu"

  protected:
    // Enter in the ADIF path box creates the LOG file and goes no further.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One ".adi" file (any case) dropped from a file manager is picked; other drops are not
    // taken.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Minimised while publishing goes on automatically, the window goes to the system tray.
    void changeEvent(QEvent* event) override;

  private:
    void connectCommands();
    void putHelpMenuAtTheRight();

    std::unique_ptr<Ui::MainWindow> ui_;
    Dialogs dialogs_;
    PublishCommands* publishing_ = nullptr;
    QFileDialog* adifFileDialog_ = nullptr;  // the ADIF file picker, owned for the whole run
    QString pickedAdifFile_;
    HelpWindow* helpWindow_ = nullptr;  // the HTML guide's window, made when first shown
    // LOG creation's count of the ADIF file's lines, reused for the split's progress bar while
    // the file is unchanged.
    tarnwick::LineCountMemo adifLineCounts_;
};

}  // namespace tarnwick::gui
