#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormInfo;
}

// The About window. One instance lives for the whole run (FormInfo); the main window shows it
// modally.
class TFormInfo : public QDialog {
    Q_OBJECT
  public:
    explicit TFormInfo(QWidget* parent = nullptr);
    ~TFormInfo() override;

  public slots:
    void BitBtn1Click();

  private:
    std::unique_ptr<Ui::TFormInfo> ui_;
};

extern TFormInfo* FormInfo;
