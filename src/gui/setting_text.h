#pragma once

#include <QString>
#include <span>
#include <string>

namespace tarnwick::gui {

// A setting's bytes as the windows show them (valid UTF-8 as UTF-8, else Windows-1250).
QString settingText(const std::string& bytes);

// The bytes of a setting whose box shows `text`: the first of `known` (the bytes the box was
// filled from) that shows as `text`, so that a value the user did not change goes back byte for
// byte; else the bytes of a typed value.
std::string settingBytes(const QString& text, std::span<const std::string> known);

}  // namespace tarnwick::gui
