/*
 * Sets the configuration dialog's title and defines its global pointer, initially null.
 */
#include "config/Unit4.h"

TFormKonfFTP* FormKonfFTP = nullptr;

TFormKonfFTP::TFormKonfFTP(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("  Konfiguracja serwerów FTP"));
}

TFormKonfFTP::~TFormKonfFTP() = default;
