/*
 * Sets up Qt before run(), whose result is the exit code.
 */
#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return tarnwick::app::run();
}
