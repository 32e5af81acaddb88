#pragma once

class QString;

namespace tarnwick::gui {

// Loads Qt's own Polish texts (file dialogs, context menus, message-box buttons) into the
// application: "qtbase_pl" from Qt's translations folder, or from beside the executable when
// a package brings its own. Returns false when neither is found; the texts stay English then.
bool loadQtTranslation();

// The splash screen with its animated bar for about two and a half seconds. The event loop
// does not run meanwhile. Whatever fails, the splash screen is freed and start-up goes on.
void runSplashScreen();

// The whole run: Qt's Polish texts, splash screen, the windows (an Application), event loop
// until the program is told to end. A non-empty `adifFile` (the file named on the command line) is
// picked in the main window as if chosen in its ADIF file picker. Needs the QApplication object;
// returns the event loop's exit code.
int run(const QString& adifFile);

}  // namespace tarnwick::gui
