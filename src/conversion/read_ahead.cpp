/*
 * One worker thread serves one read at a time: start() raises requested_, run() reads and lowers
 * it, and wait() returns once it is down, so each start() needs its wait() before the next.
 */
#include "conversion/read_ahead.h"

#include <cerrno>

namespace tarnwick {

ReadAhead::ReadAhead(std::FILE* file) : file_(file), thread_([this] { run(); }) {}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReadAhead::start(char* into, std::size_t size) {
    {
        const std::lock_guard lock(mutex_);
        into_ = into;
        size_ = size;
        requested_ = true;
    }
    changed_.notify_all();
}

ReadAhead::Result ReadAhead::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !requested_; });
    return result_;
}

void ReadAhead::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return requested_ || stopping_; });
        // Tested before reading, so a request not yet picked up at destruction is dropped.
        if (stopping_) {
            return;
        }
        lock.unlock();
        Result result;
        // Cleared so that an older errno is not reported as this read's.
        errno = 0;
        result.bytes = std::fread(into_, 1, size_, file_);
        if (result.bytes == 0 && std::ferror(file_)) {
            result.error = errno != 0 ? errno : EIO;
        }
        lock.lock();
        result_ = result;
        requested_ = false;
        changed_.notify_all();
    }
}

}  // namespace tarnwick
