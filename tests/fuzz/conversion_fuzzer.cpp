// libFuzzer target: any bytes, as an ADIF file and as a LOG file. LOG creation and LOG
// splitting, run on the bytes in memory, must neither crash nor hang, and must give the same
// files and progress calls as the plain pass-by-pass reference code of the tests.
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
