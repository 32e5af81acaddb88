#include "cli/stop_signals.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#endif

namespace tarnwick::cli {

namespace {

// How long a stop waits for the program to end by itself.
constexpr auto kGrace = std::chrono::milliseconds(1800);

std::function<void()> stopAction;
std::mutex endMutex;
std::condition_variable endChanged;
bool ended = false;

// Waits up to the grace time for the end; exits with status 0 when it did not come.
void waitOrExit() {
    std::unique_lock<std::mutex> lock(endMutex);
    if (!endChanged.wait_for(lock, kGrace, [] { return ended; })) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

#ifdef _WIN32

BOOL WINAPI onConsoleControl(DWORD type) {
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // This runs on a thread of its own: it may wait for the end here. After the
            // console's closing the system ends the process once this returns.
            if (stopAction) {
                stopAction();
            }
            waitOrExit();
            return TRUE;
        default:
            return FALSE;
    }
}

#else

int wakePipe[2] = {-1, -1};
std::thread watchdog;
struct sigaction previousInt {};
struct sigaction previousTerm {};

void onSignal(int) {
    if (stopAction) {
        stopAction();
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
}

#endif

}  // namespace

StopSignals::StopSignals(std::function<void()> stop) {
    {
        std::lock_guard<std::mutex> lock(endMutex);
        ended = false;
    }
    stopAction = std::move(stop);
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
    if (::pipe2(wakePipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2");
    }
    // The grace time is kept by a thread, as a signal handler may not wait.
    watchdog = std::thread([] {
        char byte = 0;
        if (::read(wakePipe[0], &byte, 1) == 1 && byte == 1) {
            waitOrExit();
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
#endif
}

void StopSignals::deliver() {
#ifdef _WIN32
    std::thread([] { onConsoleControl(CTRL_C_EVENT); }).detach();
#else
    onSignal(SIGINT);
#endif
}

void StopSignals::finished() {
    std::lock_guard<std::mutex> lock(endMutex);
    ended = true;
    endChanged.notify_all();
}

StopSignals::~StopSignals() {
    finished();
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
#else
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    const char byte = 0;  // the end: the watchdog has nothing to wait for
    [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
    watchdog.join();
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
#endif
    stopAction = nullptr;
}

}  // namespace tarnwick::cli
