#pragma once

#include <functional>

namespace tarnwick::cli {

// While it lives, Ctrl-C, SIGINT and SIGTERM (on Windows Ctrl-C, Ctrl-Break and the closing of
// the console) call `stop` instead of ending the program, which then has two seconds to end by
// itself; after that it exits with status 0 all the same. `stop` must be safe in a signal
// handler (set atomic flags, write to a pipe). The previous handling comes back at the end.
class StopSignals {
  public:
    explicit StopSignals(std::function<void()> stop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The program's work has ended: a stop now has nothing left to wait for.
    void finished();

    // What a stop signal does, for a test on a system where it cannot send one to itself.
    static void deliver();
};

}  // namespace tarnwick::cli
