#include "conversion/line_count_memo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_error.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thrown.h"

namespace tarnwick {
namespace {

using test::writeBytes;
namespace fs = std::filesystem;

// The count is remembered for the same file while its size and modification time stay; any
// change of either, or another file, is counted afresh.
TEST(LineCountMemo, RecountsUnlessTheSameFileIsUnchanged) {
    test::TempDir dir;
    const fs::path file = dir / "log.adi";
    writeBytes(file, "a\nb\n");
    const fs::file_time_type written = fs::last_write_time(file);
    LineCountMemo memo;
    EXPECT_EQ(memo.count(file), 2);

    writeBytes(file, "\n\n\n\n");  // same size, and the old time put back: taken as unchanged
    fs::last_write_time(file, written);
    EXPECT_EQ(memo.count(dir / "." / "log.adi"), 2);

    fs::last_write_time(file, written + std::chrono::seconds(1));
    EXPECT_EQ(memo.count(file), 4);
    writeBytes(file, "\n\n\n\nx");  // larger
    fs::last_write_time(file, written + std::chrono::seconds(1));
    EXPECT_EQ(memo.count(file), 5);

    writeBytes(dir / "other.adi", "\n\n\n\nx");
    fs::last_write_time(dir / "other.adi", written + std::chrono::seconds(1));
    EXPECT_EQ(memo.count(dir / "other.adi"), 5);
    writeBytes(dir / "other.adi", "x");
    EXPECT_EQ(memo.count(dir / "other.adi"), 1);
}

TEST(LineCountMemo, MissingFileFailsAndIsNotRemembered) {
    test::TempDir dir;
    LineCountMemo memo;
    EXPECT_EQ(test::thrownMessage([&] { memo.count(dir / "none.adi"); }),
              fileErrorMessage((dir / "none.adi").string(), ENOENT));
    writeBytes(dir / "none.adi", "x\ny");
    EXPECT_EQ(memo.count(dir / "none.adi"), 2);
}

}  // namespace
}  // namespace tarnwick
