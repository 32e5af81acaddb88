#include <QApplication>
#include <QStringList>

#include "gui/startup.h"
#include "tarnwick_version.h"

// Tarnwick [FILE.ADI]: the file named, if any, is picked in the main window.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Desktops that match windows to their menu entries by id show the entry's name and icon.
    QApplication::setDesktopFileName(QString::fromLatin1(tarnwick::kAppId));
    const QStringList arguments = QApplication::arguments();
    return tarnwick::gui::run(arguments.size() > 1 ? arguments.at(1) : QString());
}
