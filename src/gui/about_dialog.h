#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class AboutDialog;
}

namespace tarnwick::gui {

// The About window: what the program does, its version and authors. The main window shows it
// modally; "Zamknij" (or Esc) closes it until it is shown again.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

  private:
    std::unique_ptr<Ui::AboutDialog> ui_;
};

}  // namespace tarnwick::gui
