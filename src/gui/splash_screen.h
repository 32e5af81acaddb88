#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class SplashScreen;
}
class QProgressBar;

namespace tarnwick::gui {

// The splash screen shown while the program starts: a frameless window with the product's
// picture, name and version and a progress bar that the start-up sequence animates.
class SplashScreen : public QWidget {
    Q_OBJECT
  public:
    explicit SplashScreen(QWidget* parent = nullptr);
    ~SplashScreen() override;

    // The bar that the start-up sequence animates.
    QProgressBar* progressBar() const;

  private:
    std::unique_ptr<Ui::SplashScreen> ui_;
};

}  // namespace tarnwick::gui
