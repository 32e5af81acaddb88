#pragma once

#include <QDialog>

// The upload window. One instance lives for the whole run (FormFTP); the main window shows it
// modally with exec().
class TFormFTP : public QDialog {
    Q_OBJECT
public:
    explicit TFormFTP(QWidget* parent = nullptr);
    ~TFormFTP() override;
};

extern TFormFTP* FormFTP;
