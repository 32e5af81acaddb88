#include <QApplication>

#include "gui/startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return tarnwick::gui::run();
}
