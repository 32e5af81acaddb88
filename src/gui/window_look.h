#pragma once

class QFont;
class QWidget;

namespace tarnwick::gui {

// The font of every window: "MS Sans Serif" 8 pt where it exists, otherwise Liberation Sans
// (or another Arial-like face) 8 pt set a little narrower, so that captions laid out for
// MS Sans Serif fit their controls.
QFont windowFont();

// Gives a window the program's look: the window font, the button-face colour, a fixed frame
// of the window's present size (not resizable), centred on the screen; tool buttons that show
// only a picture get their hint as their accessible name. Call it once the
// window's controls are in place.
void applyWindowLook(QWidget* window);

// Moves a top-level window to the centre of the screen it is on.
void centreOnScreen(QWidget* window);

// Shows a window and draws it before returning, for windows shown while a command keeps the
// event loop from running (the splash screen, the progress window). Only the window system's
// own events (mapping, exposure, painting) are handled meanwhile, no user input; later
// repaint() calls then draw at once.
void showDrawn(QWidget* window);

}  // namespace tarnwick::gui
