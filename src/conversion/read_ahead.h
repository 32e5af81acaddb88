#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>

namespace tarnwick {

// Reads the next block of an open file on a second thread while the caller works on the
// block before: the kernel's copy of the file's bytes then overlaps the caller's work. The
// caller asks for a block into a buffer of its own with start() and takes the result with
// wait(); nothing else of the file is touched meanwhile. Everything the caller observes (the
// bytes, the end of the file, a read error) comes to it as a plain fread would give it.
class ReadAhead {
  public:
    explicit ReadAhead(std::FILE* file);
    ~ReadAhead();  // waits for a read under way, then ends the thread
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts reading up to `size` bytes into `into`, which must stay untouched until wait().
    void start(char* into, std::size_t size);

    struct Result {
        std::size_t bytes = 0;  // 0: the end of the file, or an error
        int error = 0;          // errno of a failed read, 0 otherwise
    };
    // Waits for the read that start() began.
    Result wait();

  private:
    void run();

    std::FILE* file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    char* into_ = nullptr;
    std::size_t size_ = 0;
    bool requested_ = false;  // a read is asked for and not yet done
    bool stopping_ = false;
    Result result_;
    std::thread thread_;  // last: started once the members above exist
};

}  // namespace tarnwick
