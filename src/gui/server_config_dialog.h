#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "config/configuration.h"

namespace Ui {
class ServerConfigDialog;
}
class QFileDialog;
class QLineEdit;

namespace tarnwick::gui {

// The server configuration window: the 16 settings of the four stations' logs. It loads them
// once, when it is created (after the main window, so the configuration file exists); the main
// window shows it modally.
class ServerConfigDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ServerConfigDialog(QWidget* parent = nullptr);
    ~ServerConfigDialog() override;

  public slots:
    // "Zapisz konfigurację": writes the 16 boxes to the configuration file.
    void saveSettings();

  signals:
    void settingsSaved();  // the configuration file holds the boxes' values now

  private:
    void loadSettings();
    // "Wskaż plik ADIF dla logu N": the station's ADIF file and local directory from the file
    // chosen in the picker.
    void pickAdifFile(int station);
    // "Wyczyść" of a station: empties its ADIF file and local directory.
    void clearStation(int station);
    QLineEdit* adifFileEdit(int station) const;
    QLineEdit* localDirEdit(int station) const;

    std::unique_ptr<Ui::ServerConfigDialog> ui_;
    std::array<QLineEdit*, tarnwick::kConfigKeyCount> edits_{};  // in key order
    tarnwick::ConfigValues loaded_;  // the bytes each box was loaded from, written back unchanged
    QFileDialog* adifFileDialog_ = nullptr;  // shared by the four pickers
    QString lastChosenFile_;                 // the picker's file name, kept after a cancel
};

}  // namespace tarnwick::gui
