#pragma once

#include <QDialog>

#include "ui_Unit3.h"

// The About window. One instance lives for the whole run (FormInfo); the main window shows it
// modally.
class TFormInfo : public QDialog, public Ui::TFormInfo {
    Q_OBJECT
  public:
    explicit TFormInfo(QWidget* parent = nullptr);

  public slots:
    void BitBtn1Click();
};

extern TFormInfo* FormInfo;
