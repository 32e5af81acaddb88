/*
 * Collects what is written through a stream into one string under a mutex, so one thread can read
 * the text while another still writes; as no put area is set, a character or block reaches the
 * string at once, with no flush needed.
 */
#pragma once

#include <mutex>
#include <streambuf>
#include <string>

namespace tarnwick::test {

// A stream buffer that threads may write to and read from at once.
class SharedText : public std::streambuf {
  public:
    std::string text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.clear();
    }

  protected:
    int overflow(int c) override {
        if (c != EOF) {
            std::lock_guard<std::mutex> lock(mutex_);
            text_ += static_cast<char>(c);
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

  private:
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace tarnwick::test
