#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tarnwick {

// The progress display that LOG creation and LOG splitting drive while they work. The window
// program implements it with its progress window, tarnwick-cli with a bar on a terminal.
//
// A command uses one display in this order: create it (through a ProgressFactory), setMaximum,
// setCaption, show (once its files are open), then setPosition followed by update for each
// step, and close on every way out once the display exists, errors included, also when show
// was never reached. The command drops the display right after close.
class ProgressDisplay {
  public:
    virtual ~ProgressDisplay() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setCaption(const std::string& captionUtf8) = 0;
    virtual void show() = 0;
    virtual void setPosition(int position) = 0;  // clamped to 0..maximum by the display
    virtual void update() = 0;                   // repaint at once; the event loop does not run
    virtual void close() = 0;
};

// Creates a new display for one run (LOG creation) or one pass (LOG splitting). An empty
// factory means no display at all.
using ProgressFactory = std::function<std::unique_ptr<ProgressDisplay>()>;

}  // namespace tarnwick
