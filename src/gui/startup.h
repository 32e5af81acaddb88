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

// Creates the four long-lived windows in their order: the main window (shown at the end of
// its creation), the About window, the upload window and the server configuration window.
// An error while one is created is shown in the standard error box and creation goes on.
void createWindows();

// Frees the long-lived windows and empties their global references.
void destroyWindows();

// The whole run: Qt's Polish texts, splash screen, windows, event loop until the program is
// told to end. A non-empty `adifFile` (the file named on the command line) is picked in the
// main window as if chosen in its ADIF file picker. Needs the QApplication object; returns the
// event loop's exit code.
int run(const QString& adifFile);

}  // namespace tarnwick::gui
