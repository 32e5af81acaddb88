/*
 * Switches the echo of standard input off and back on through termios, keeping the old local flags
 * in the object from constructor to destructor.
 */
#include <termios.h>
#include <unistd.h>

#include "cli/console.h"

namespace tarnwick::cli {

bool stdinIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

HiddenInput::HiddenInput(bool hide) {
    termios current{};
    if (!hide || tcgetattr(STDIN_FILENO, &current) != 0) {
        return;
    }
    hidden_ = true;
    saved_ = current.c_lflag;
    current.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also drops input typed but not yet read, so earlier keystrokes are not taken as
    // the answer.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &current);
}

HiddenInput::~HiddenInput() {
    termios current{};
    // Reads the settings afresh and puts back the local flags alone.
    if (hidden_ && tcgetattr(STDIN_FILENO, &current) == 0) {
        current.c_lflag = static_cast<tcflag_t>(saved_);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &current);
    }
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace tarnwick::cli
