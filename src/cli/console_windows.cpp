/*
 * Works on the console through its modes and output code page: constructors save the old value
 * before changing it, and destructors put it back.
 */
#include <windows.h>

#include "cli/console.h"

namespace tarnwick::cli {

bool stdinIsTerminal() {
    // A console, not just any character device: _isatty() also says yes for NUL.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

HiddenInput::HiddenInput(bool hide) {
    DWORD mode = 0;
    // The query fails for a file or pipe; hidden_ then stays false and the destructor leaves the
    // mode alone.
    if (!hide || GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0) {
        return;
    }
    hidden_ = true;
    saved_ = mode;
    // Clears the echo bit alone, so line editing stays as it was.
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

HiddenInput::~HiddenInput() {
    if (hidden_) {
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), static_cast<DWORD>(saved_));
    }
}

Utf8Console::Utf8Console() : previous_(GetConsoleOutputCP()) {
    SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
    SetConsoleOutputCP(previous_);
}

}  // namespace tarnwick::cli
