/*
 * Supplies a progress display that shows nothing and adds a text for each call to the caller's
 * list, so a test can compare the calls and their order.
 */
#include "tests/support/recording_progress.h"

#include <memory>

namespace tarnwick::test {

namespace {
class RecordingDisplay : public ProgressDisplay {
  public:
    explicit RecordingDisplay(std::vector<std::string>& calls) : calls_(calls) {}
    void setMaximum(int maximum) override { calls_.push_back("max " + std::to_string(maximum)); }
    void setCaption(const std::string& caption) override { calls_.push_back("caption " + caption); }
    void show() override { calls_.push_back("show"); }
    void setPosition(int position) override { calls_.push_back("pos " + std::to_string(position)); }
    void update() override { calls_.push_back("update"); }
    void close() override { calls_.push_back("close"); }

  private:
    // A reference to the caller's list, which must outlive the factory and the displays it makes.
    std::vector<std::string>& calls_;
};
}  // namespace

ProgressFactory recordingProgress(std::vector<std::string>& calls) {
    return [&calls] {
        // Recorded by the factory, so "new" comes before the calls on that display.
        calls.push_back("new");
        return std::make_unique<RecordingDisplay>(calls);
    };
}

}  // namespace tarnwick::test
