#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "publish/upload.h"

namespace tarnwick::test {

// Records what the upload shows: event texts of log lines (time stamp checked and removed),
// notices as "notice: <text>", and the end of the upload as "finished".
class RecordingView : public UploadView {
  public:
    void clearLog() override { shown.clear(); }
    void appendLogLine(const std::string& line) override {
        static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}( .*)$)");
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, stamp)) << line;
        shown.push_back(match[1]);
    }
    void showNotice(const std::string& text) override { shown.push_back("notice: " + text); }
    void uploadFinished() override { shown.push_back("finished"); }

    std::vector<std::string> shown;
};

}  // namespace tarnwick::test
