#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "conversion/line_count_memo.h"

namespace Ui {
class TFormGlowna;
}
class QFileDialog;
class THelpWindow;

// The main window: the ADIF and LOG file names, the commands as buttons, tool buttons and
// menu items, and the handlers that run them. One instance lives for the whole run
// (FormGlowna); closing it ends the program.
class TFormGlowna : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFormGlowna(QWidget* parent = nullptr);
    ~TFormGlowna() override;

    // The file name last chosen in OpenDialog1 (empty until the first choice); LOG splitting
    // sizes its progress bar by it.
    const QString& pickedAdifFile() const { return pickedAdifFile_; }

    // What confirming `path` in OpenDialog1 does: it becomes the picked ADIF file, goes into
    // Edit1 and its folder becomes the current directory. Also for a file dropped on the window
    // and the file named on the command line.
    void pickAdifFile(const QString& path);

  public slots:
    void WybierzADIF1Click();
    void Button1click();
    void Button5Click();
    void WyslijFTPClick();
    void KonfiguracjaFTP1Click();
    void About1Click();
    void OpisClick();
    void BitBtn1Click();
    void Exit1Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One ".adi" file (any case) dropped from a file manager is picked; other drops are not
    // taken.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate();
    // Enter (character 13) in Edit1 is consumed (set to 0) and runs LOG creation; other keys
    // pass unchanged.
    void Edit1KeyPress(QChar& key);
    void putHelpMenuAtTheRight();

    std::unique_ptr<Ui::TFormGlowna> ui_;
    QFileDialog* OpenDialog1 = nullptr;  // the ADIF file picker, owned for the whole run
    QString pickedAdifFile_;
    THelpWindow* helpWindow_ = nullptr;  // the HTML guide's window, made when first shown
    // LOG creation's count of the ADIF file's lines, reused for the split's progress bar while
    // the file is unchanged.
    tarnwick::LineCountMemo adifLineCounts_;
};

extern TFormGlowna* FormGlowna;
