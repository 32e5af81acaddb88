/*
 * Converts setting bytes to box text and back; the way back compares shown texts, because
 * different bytes can show as the same text.
 */
#include "gui/setting_text.h"

#include "base/cp1250.h"

namespace tarnwick::gui {

QString settingText(const std::string& bytes) {
    return QString::fromStdString(settingShown(bytes));
}

std::string settingBytes(const QString& text, std::span<const std::string> known) {
    for (const std::string& bytes : known) {
        if (settingText(bytes) == text) {
            return bytes;
        }
    }
    return settingTyped(text.toStdString());
}

}  // namespace tarnwick::gui
