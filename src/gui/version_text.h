#pragma once

#include <QString>

#include "tarnwick_version.h"

namespace tarnwick::gui {

// A form's text with the program's version in place of its "%1": the forms hold no number of
// their own.
inline QString withVersion(const QString& formText) {
    return formText.arg(QLatin1String(kVersion));
}

}  // namespace tarnwick::gui
