#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace tarnwick::gui {

// The folder where the help command looks for the help file "Tarnwick.chm" and the HTML guide
// "help/index.html": the executable's folder, or the documentation folder of an installed program.
QString helpFolder();

// True when the desktop has a program to open the file with: on Windows always (the shell
// reports nothing anyway); elsewhere when the freedesktop associations (mimeapps.list,
// applications/mimeinfo.cache) name an application for the file's type.
bool desktopHasViewerFor(const QString& file);

// The HTML guide shown in a window of the program's own, beside the main window (not modal),
// with its pictures and links inside the guide followed.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the guide's page `htmlFile` and brings the window to the front.
    void showGuide(const QString& htmlFile);
    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

}  // namespace tarnwick::gui
