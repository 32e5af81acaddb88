// The local files of live publishing after the ADIF file grows or changes: byte for byte those of
// a conversion of the whole file, whether only the bytes appended were converted or not.
#include "publish/live_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "tests/support/temp_dir.h"
#include "web/prefix_index.h"
#include "web/published_files.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

std::string record(const std::string& call, const std::string& band = "20m") {
    return "<QSO_DATE:8>20261217 <TIME_ON:4>2120 <BAND:" + std::to_string(band.size()) + ">" +
           band + " <MODE:3>SSB <CALL:" + std::to_string(call.size()) + ">" + call + " <EOR>\r\n";
}

const std::string kStart = "Log <EOH>\r\n" + record("SP9XYZ") + record("OZ/DD5PX") +
                           record("Q1ABC", "70cm") + record("9A1A");

// stan.json without the time of the publish.
std::string statusWithoutTime(const fs::path& file) {
    const std::string json = readBytes(file);
    return json.substr(json.find("\"qsos\""));
}

// A live conversion of `adif` into `local`, beside a conversion of a copy of the whole file made
// as the publish always made it.
class LiveConversionTest : public testing::Test {
  public:
    fs::path adif() const { return dir_ / "sp.adi"; }
    fs::path local() const { return dir_ / "local"; }

    void SetUp() override {
        fs::create_directories(local());
        fs::create_directories(dir_ / "whole" / "local");
        writeBytes(adif(), kStart);
        live_ = std::make_unique<LiveConversion>(adif().string(), local());
    }

    void append(const std::string& bytes) { appendToFile(adif(), bytes); }

    // Updates the live files and compares them with those of the whole file; whether only the
    // bytes appended were converted.
    bool updateAndCompare(const std::string& what) {
        const LiveConversion::Result result = live_->update();
        EXPECT_EQ(result.created.outcome, LogCreationResult::Outcome::Created) << what;
        const fs::path wholeAdif = dir_ / "whole" / "sp.adi";
        const fs::path wholeLocal = dir_ / "whole" / "local";
        // Removed first: MinGW's copy_file refuses to overwrite an existing file.
        fs::remove(wholeAdif);
        fs::copy_file(adif(), wholeAdif);
        const LogCreationResult created = createLogFile(wholeAdif.string(), {});
        splitLogFile(created.logFileName, created.logFileName, wholeLocal, {});
        const LogStatus status = writePublishedFiles(wholeLocal, created.logFileName);
        EXPECT_EQ(readBytes(result.created.logFileName), readBytes(created.logFileName)) << what;
        for (const char initial : kInitials) {
            EXPECT_EQ(readBytes(local() / txtFileName(initial)),
                      readBytes(wholeLocal / txtFileName(initial)))
                << what << ": " << txtFileName(initial);
        }
        EXPECT_EQ(readBytes(local() / kPrefixIndexFileName),
                  readBytes(wholeLocal / kPrefixIndexFileName))
            << what;
        EXPECT_EQ(statusWithoutTime(local() / kStatusFileName),
                  statusWithoutTime(wholeLocal / kStatusFileName))
            << what;
        EXPECT_EQ(result.status.qsos, status.qsos) << what;
        return result.appended;
    }

    test::TempDir dir_;
    std::unique_ptr<LiveConversion> live_;
};

// Appends in pieces that end within a record, a tag, a line break; records that begin on the
// line of the last one; prefixed calls for the index; an empty line after the last record (an
// empty LOG line that a later record follows); a lone CR; a Ctrl-Z that ends the file.
TEST_F(LiveConversionTest, AppendsGiveTheFilesOfTheWholeFile) {
    const std::string next = record("DL1AB", "40m");
    const struct {
        std::string bytes;
        bool appended;  // only the bytes appended could be converted
    } steps[] = {
        {"", false},  // the first conversion is of the whole file
        {"", true},
        {record("SQ9ABC"), true},
        {record("OZ/DD5PX/P") + record("2E0AAA"), true},
        {next.substr(0, 30), true},  // within a tag: the record is not finished
        {next.substr(30, 20), false},
        {next.substr(50, next.size() - 51), false},  // up to the CR of its CR LF
        {"\n", false},
        {record("SP9XYZ") + record("G4ABC").substr(0, 12), true},
        {record("G4ABC").substr(12), false},
        {record("W1AW"), true},
        {"\r\n", true},  // an empty line: one more (empty) LOG line
        {record("K1ABC"), false},
        {"<CALL:4>K2AB<EOR>\r<CALL:4>K3AB<EOR>\n", true},  // a lone CR inside a line
        {"<call:5>sp9zz <eor>\r\n" + record("HB9/SP9ABC"), true},
        {"\x1a" + record("VK2ABC"), true},  // Ctrl-Z: the file ends before it
        {record("VK3ABC"), false},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        append(steps[i].bytes);
        const std::string what = "step " + std::to_string(i);
        EXPECT_EQ(updateAndCompare(what), steps[i].appended) << what;
    }
}

// Changes that are not appends: the whole file is converted again.
TEST_F(LiveConversionTest, OtherChangesConvertTheWholeFile) {
    const struct {
        const char* what;
        std::function<void(LiveConversionTest&)> change;
    } cases[] = {
        {"an edit in the middle, of the same length, then an append",
         [](LiveConversionTest& t) {
             std::string bytes = readBytes(t.adif());
             bytes.replace(bytes.find("SP9XYZ"), 6, "SP8XYZ");
             writeBytes(t.adif(), bytes);
             t.append(record("F5ABC"));
         }},
        {"the same length, the last end mark in lower case",
         [](LiveConversionTest& t) {
             std::string bytes = readBytes(t.adif());
             bytes.replace(bytes.size() - 7, 5, "<eor>");
             writeBytes(t.adif(), bytes);
         }},
        {"a rewrite", [](LiveConversionTest& t) { writeBytes(t.adif(), record("EA1ABC")); }},
        {"a truncation",
         [](LiveConversionTest& t) {
             writeBytes(t.adif(), kStart.substr(0, kStart.size() - record("9A1A").size()));
         }},
        {"a file replaced by one that holds the same and more",
         [](LiveConversionTest& t) {
             writeBytes(t.dir_ / "new.adi", kStart + record("I2ABC"));
             fs::rename(t.dir_ / "new.adi", t.adif());
         }},
        {"a TXT file changed by someone else, then an append",
         [](LiveConversionTest& t) {
             writeBytes(t.local() / "S.TXT", "someone else's");
             t.append(record("SP2ABC"));
         }},
        {"the LOG file made anew by someone else, then an append",
         [](LiveConversionTest& t) {
             const std::string log = readBytes(t.dir_ / "SP.LOG");
             writeBytes(t.dir_ / "SP.LOG", log + log);
             t.append(record("F6ABC"));
         }},
        {"prefiksy.txt removed, then an append",
         [](LiveConversionTest& t) {
             fs::remove(t.local() / kPrefixIndexFileName);
             t.append(record("OK/DL1ABC"));
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_FALSE(updateAndCompare(c.what));
        c.change(*this);
        EXPECT_FALSE(updateAndCompare(c.what)) << c.what;
        append(record("LZ1ABC"));
        EXPECT_TRUE(updateAndCompare(c.what)) << c.what << ", then an append";
    }
}

// An ADIF file that is gone: the next update converts nothing, the one after it the whole file.
TEST_F(LiveConversionTest, MissingAdifFile) {
    updateAndCompare("first");
    fs::remove(adif());
    EXPECT_EQ(live_->update().created.outcome, LogCreationResult::Outcome::AdifNotFound);
    writeBytes(adif(), kStart);
    EXPECT_FALSE(updateAndCompare("back"));
}

}  // namespace
}  // namespace tarnwick
