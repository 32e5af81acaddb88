// libFuzzer target: any bytes, as an ADIF file and as a LOG file. LOG creation and LOG
// splitting, run on the bytes in memory, must neither crash nor hang, and must give the same
// files and progress calls as the plain pass-by-pass reference code of the tests. The ADIF bytes
// split at a line break of their own choosing, the head converted and then, where that
// conversion may go on, the rest appended, must give the LOG and TXT files of the whole.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/log_creation.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "reference_creation.h"
#include "reference_split.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/recording_progress.h"

namespace {

// The end of one of the input's lines (after its LF), picked by a hash of the input; 0 when it
// has none.
std::size_t splitPoint(const std::string& input) {
    const auto lines = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
    std::uint32_t hash = 2166136261u;
    for (const char c : input) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    std::size_t at = 0;
    for (std::size_t line = lines == 0 ? 0 : hash % lines + 1; line > 0; --line) {
        at = input.find('\n', at) + 1;
    }
    return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    using test::require;
    // A copy of its own, so that a read past the end of the input is caught.
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> calls;
    const std::string log = createLogBytes(input, test::recordingProgress(calls));
    const test::ReferenceLog expectedLog = test::referenceCreation(input);
    require(log == expectedLog.log, "LOG file");
    require(calls == expectedLog.calls, "LOG creation progress");
    require(createLogBytes(input, {}) == expectedLog.log, "LOG file without a display");

    // The head converted, then the rest appended.
    const std::size_t split = splitPoint(input);
    AdifEnd end;
    const std::string headLog = createLogBytes(std::string_view(input).substr(0, split), {}, &end);
    if (end.resumable) {
        const std::string moreLog = continueLogBytes(std::string_view(input).substr(split), end);
        require(headLog + moreLog == expectedLog.log, "LOG file continued");
        const auto headTxt = splitLogBytes(headLog, 0, {});
        const auto moreTxt = splitLogBytes(moreLog, 0, {});
        const auto wholeTxt = test::referenceSplit(expectedLog.log, 0).files;
        for (std::size_t i = 0; i < kInitials.size(); ++i) {
            require(headTxt[i] + txtBytesToAppend(headTxt[i].size(), moreTxt[i]) == wholeTxt[i],
                    "TXT file continued");
        }
    }

    // The input as a LOG file, its own line count sizing the progress bar.
    calls.clear();
    const std::int64_t maximum = test::referenceListLineCount(input);
    const auto files = splitLogBytes(input, maximum, test::recordingProgress(calls));
    const test::ReferenceSplit expectedSplit = test::referenceSplit(input, maximum);
    for (std::size_t i = 0; i < kInitials.size(); ++i) {
        require(files[i] == expectedSplit.files[i], "TXT file");
    }
    require(calls == expectedSplit.calls, "split progress");
    require(splitLogBytes(input, maximum, {}) == expectedSplit.files,
            "TXT files without a display");
    return 0;
}
