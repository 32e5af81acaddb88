#pragma once

#include <QWidget>

#include "ui_Unit5.h"

// The splash screen shown while the program starts: a frameless window with the product's
// picture, name and version and a progress bar that the start-up sequence animates.
class TSplashScreen : public QWidget, public Ui::TSplashScreen {
    Q_OBJECT
  public:
    explicit TSplashScreen(QWidget* parent = nullptr);
};
