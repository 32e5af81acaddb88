#pragma once

namespace tarnwick::gui {

// The splash screen with its animated bar for about two and a half seconds. The event loop
// does not run meanwhile. Whatever fails, the splash screen is freed and start-up goes on.
void runSplashScreen();

// Creates the four long-lived windows in their order: the main window (shown at the end of
// its creation), the About window, the upload window and the server configuration window.
// An error while one is created is shown in the standard error box and creation goes on.
void createWindows();

// Frees the long-lived windows and empties their global references.
void destroyWindows();

// The whole run: splash screen, windows, event loop until the program is told to end.
// Needs the QApplication object; returns the event loop's exit code.
int run();

}  // namespace tarnwick::gui
