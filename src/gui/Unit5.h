#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TSplashScreen;
}
class QProgressBar;

// The splash screen shown while the program starts: a frameless window with the product's
// picture, name and version and a progress bar that the start-up sequence animates.
class TSplashScreen : public QWidget {
    Q_OBJECT
  public:
    explicit TSplashScreen(QWidget* parent = nullptr);
    ~TSplashScreen() override;

    // The bar that the start-up sequence animates.
    QProgressBar* progressBar() const;

  private:
    std::unique_ptr<Ui::TSplashScreen> ui_;
};
