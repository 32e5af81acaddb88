#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "config/configuration.h"

namespace Ui {
class TFormKonfFTP;
}
class QFileDialog;
class QLineEdit;

// The server configuration window. One instance lives for the whole run (FormKonfFTP); it is
// created after the main window, so the configuration file exists when it loads it; the main
// window shows it modally with exec().
class TFormKonfFTP : public QDialog {
    Q_OBJECT
  public:
    explicit TFormKonfFTP(QWidget* parent = nullptr);
    ~TFormKonfFTP() override;

  public slots:
    void ZapiszKonfClick();  // "Zapisz konfigurację"
    void Log1Click();        // "Wskaż plik ADIF dla logu N"
    void Log2Click();
    void Log3Click();
    void Log4Click();
    void Button1Click();  // "Wyczyść" of slot N
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void ZamknijFTPClick();  // "Zamknij": closes without saving

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormCreate();  // loads the 16 boxes, once per run
    void pickAdifFile(int slot);
    void clearSlot(int slot);
    QLineEdit* adifFileBox(int slot) const;
    QLineEdit* localDirBox(int slot) const;

    std::unique_ptr<Ui::TFormKonfFTP> ui_;
    std::array<QLineEdit*, tarnwick::kConfigKeyCount> boxes_{};  // in key order
    tarnwick::ConfigValues loaded_;  // the bytes each box was loaded from, written back unchanged
    QFileDialog* OpenDialog1 = nullptr;  // shared by the four pickers
    QString lastChosenFile_;             // the dialog's file name, kept after a cancel
};

extern TFormKonfFTP* FormKonfFTP;
