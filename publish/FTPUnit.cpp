/*
 * Gives the upload dialog its title; the global pointer starts out null.
 */
#include "publish/FTPUnit.h"

TFormFTP* FormFTP = nullptr;

TFormFTP::TFormFTP(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("  Przesyłanie plików tekstowych na serwer"));
}

TFormFTP::~TFormFTP() = default;
