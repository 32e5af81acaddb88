// libFuzzer target: any bytes, as an ADIF file and as a LOG file. LOG creation and LOG
// splitting must neither crash nor hang, and must give the same files and progress calls as
// the plain pass-by-pass reference code of the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/log_creation.h"
#include "conversion/log_formats.h"
#include "conversion/log_splitting.h"
#include "reference_creation.h"
#include "reference_split.h"
#include "tests/support/recording_progress.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tarnwick;

const std::filesystem::path& workDir() {
    static const test::TempDir dir;
    return dir.path();
}

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path& dir = workDir();

    test::writeBytes(dir / "f.adi", input);
    std::vector<std::string> calls;
    const LogCreationResult created =
        createLogFile((dir / "f.adi").string(), test::recordingProgress(calls));
    require(created.outcome == LogCreationResult::Outcome::Created, "LOG creation outcome");
    const test::ReferenceLog log = test::referenceCreation(input);
    require(test::readBytes(dir / "F.LOG") == log.log, "LOG file");
    require(calls == log.calls, "LOG creation progress");
    std::filesystem::remove(dir / "F.LOG");
    createLogFile((dir / "f.adi").string(), {});  // no display: no line count
    require(test::readBytes(dir / "F.LOG") == log.log, "LOG file without a display");

    calls.clear();
    const SplitResult split = splitLogFile((dir / "f.adi").string(), (dir / "f.adi").string(), dir,
                                           test::recordingProgress(calls));
    require(split.outcome == SplitResult::Outcome::Done, "split outcome");
    const test::ReferenceSplit txt =
        test::referenceSplit(input, test::referenceListLineCount(input));
    for (std::size_t i = 0; i < kInitials.size(); ++i) {
        require(test::readBytes(dir / txtFileName(kInitials[i])) == txt.files[i], "TXT file");
    }
    require(calls == txt.calls, "split progress");
    return 0;
}
