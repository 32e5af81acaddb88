#pragma once

// The terminal that tarnwick-cli talks to, one implementation a platform (console_posix.cpp,
// console_windows.cpp).
namespace tarnwick::cli {

// Whether standard input is a terminal that a person types into.
bool stdinIsTerminal();

// While it lives, what is typed on the terminal is not echoed (when `hide`); the terminal's
// own setting comes back when it goes. Nothing when standard input is no terminal.
class HiddenInput {
  public:
    explicit HiddenInput(bool hide);
    ~HiddenInput();
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

  private:
    bool hidden_ = false;
    unsigned long saved_ = 0;  // the console mode, or the terminal's local flags
};

// The messages are UTF-8: a Windows console shows them as such while this lives, and gets its
// own code page back at the end. Elsewhere terminals take UTF-8 as they are.
class Utf8Console {
  public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

  private:
    unsigned previous_ = 0;
};

}  // namespace tarnwick::cli
