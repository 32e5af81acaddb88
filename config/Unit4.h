#pragma once

#include <QDialog>

// The server configuration window. One instance lives for the whole run (FormKonfFTP); it is
// created after the main window, so the configuration file exists when it loads it; the main
// window shows it modally with exec().
class TFormKonfFTP : public QDialog {
    Q_OBJECT
public:
    explicit TFormKonfFTP(QWidget* parent = nullptr);
    ~TFormKonfFTP() override;
};

extern TFormKonfFTP* FormKonfFTP;
