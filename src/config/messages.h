#pragma once

// The user-facing texts of the configuration (UTF-8).

namespace tarnwick {

// The confirmation of a save ("Informacja", information icon).
inline constexpr const char* kConfigSaved = "Konfiguracja zapisana w pliku *.INI ... ";

}  // namespace tarnwick
