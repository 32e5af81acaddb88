#include <QApplication>
#include <QStringList>

#include "gui/startup.h"

// Tarnwick [FILE.ADI]: the file named, if any, is picked in the main window.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    return tarnwick::gui::run(arguments.size() > 1 ? arguments.at(1) : QString());
}
