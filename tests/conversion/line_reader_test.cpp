/*
 * Checks how bytes are cut into lines, read from memory or from a file in chunks, and how the
 * lines of a file are counted. One table of inputs serves both sources, so the lines must not
 * depend on where a chunk ends. The count follows other rules than the reader: a lone CR ends a
 * line there, and Ctrl-Z is an ordinary byte. Fixed cases come first, then random text is compared
 * with a reference count.
 */
#include "conversion/line_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "base/file_io.h"
#include "conversion/line_count.h"
#include "reference_creation.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

// Every line that reading until atEnd() gives, the first read made without asking.
std::vector<std::string> readAll(LineReader& reader) {
    std::vector<std::string> lines;
    // Reading before asking is what makes empty input give one empty line instead of none.
    do {
        lines.emplace_back(reader.readLine());
    } while (!reader.atEnd());
    return lines;
}

struct ReaderCase {
    std::string bytes;
    std::vector<std::string> lines;
};

// A final line break adds no empty line, but a second one does. The literals are split after \x1a
// because the letters a to f that follow would be taken as further hex digits. The explicit length
// 5 keeps the bytes after the NUL.
const ReaderCase kReaderCases[] = {
    {"", {""}},
    {"abc", {"abc"}},
    {"abc\r\n", {"abc"}},
    {"abc\n", {"abc"}},
    {"abc\r\n\r\n", {"abc", ""}},
    {"a\r\nb\nc", {"a", "b", "c"}},
    {"a\rb\r\nc\r", {"ab", "c"}},  // a lone CR is dropped
    {"a\r\r\nb", {"a", "b"}},
    {"\x1a"
     "abc\r\n",
     {""}},  // Ctrl-Z at the start: the end of the file
    {"abc\r\n\x1a"
     "def\r\n",
     {"abc"}},
    {"ab\x1a"
     "cd\r\nef\r\n",
     {"ab", "ef"}},  // inside a line: the rest of it is skipped
    {"ab\x1a"
     "cd\x1a\nef",
     {"ab", "ef"}},
    {"ab\x1a", {"ab"}},
    {"ab\x1a\r\n\x1a", {"ab"}},
    {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    {"\n\n", {"", ""}},
};

TEST(LineReader, FromMemory) {
    for (const ReaderCase& c : kReaderCases) {
        // The view does not own its bytes; the table entry outlives the reader.
        LineReader reader(std::string_view(c.bytes));
        EXPECT_EQ(readAll(reader), c.lines) << testing::PrintToString(c.bytes);
        EXPECT_EQ(reader.readLine(), "");  // a read at the end yields an empty line
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(LineReader, FromFileInChunksOfEverySize) {
    test::TempDir dir;
    for (const ReaderCase& c : kReaderCases) {
        test::writeBytes(dir / "f", c.bytes);
        // A chunk of 1 parts every CR from its LF, while 64 holds any input of the table whole.
        for (std::size_t chunk : {1, 2, 3, 5, 64}) {
            LineReader reader(dir / "f", chunk);
            EXPECT_EQ(readAll(reader), c.lines) << testing::PrintToString(c.bytes) << chunk;
        }
    }
}

TEST(LineReader, LongLinesAndSkippedRestsSpanChunks) {
    test::TempDir dir;
    // At 4096 bytes a chunk, 100000 bytes need at least 25 chunks, once as a line to keep and once
    // as a rest to skip.
    const std::string longLine(100000, 'x');
    test::writeBytes(dir / "f", longLine + "\r\n" + "ab\x1a" + longLine + "\r\nend");
    LineReader reader(dir / "f", 4096);
    EXPECT_EQ(readAll(reader), (std::vector<std::string>{longLine, "ab", "end"}));
}

TEST(LineReader, MissingFileAndFolderAreFileErrors) {
    test::TempDir dir;
    EXPECT_THROW(LineReader(dir / "none"), std::runtime_error);
    EXPECT_THROW(LineReader(dir.path()), std::runtime_error);
}

TEST(ListLineCount, LineBreaksOfAStringList) {
    // CR LF is one break but LF CR is two, so "a\n\rb" has three lines: a, an empty one and b.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"", 0},     {"a", 1},      {"a\r\n", 1},        {"a\r\n\r\n", 2},
        {"a\rb", 2}, {"a\r\rb", 3}, {"a\n\rb", 3},       {"\r", 1},
        {"\n", 1},   {"\r\n", 1},   {"\x1a\r\n\x1a", 2}, {"a\nb\r\nc\r", 3},
    };
    test::TempDir dir;
    for (const auto& [bytes, count] : cases) {
        test::writeBytes(dir / "f", bytes);
        EXPECT_EQ(countListLines(dir / "f"), count) << testing::PrintToString(bytes);
    }
}

TEST(ListLineCount, CrLfAcrossChunkBoundaryCountsOnce) {
    test::TempDir dir;
    // With 1048575 bytes before it, the CR is byte 1048576, the last of the first 1 MiB. Counting
    // the pair twice would give 3.
    std::string bytes((1 << 20) - 1, 'x');
    bytes += "\r\nlast";  // the CR ends the first chunk of the count, the LF begins the next
    test::writeBytes(dir / "f", bytes);
    EXPECT_EQ(countListLines(dir / "f"), 2);
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

TEST(ListLineCount, RandomBreaksMatchByteByByteCount) {
    test::TempDir dir;
    // The fixed seed gives the same 300 texts in every run, so a failure can be repeated.
    std::mt19937 random(7);
    const char bytes[] = {'a', '\r', '\n', '\x1a', '<'};
    for (int run = 0; run < 300; ++run) {
        // Lengths run from 0 to 99, and two of the five bytes are breaks, so pairs in either order
        // come up often.
        std::string text(random() % 100, 'a');
        for (char& c : text) {
            c = bytes[random() % std::size(bytes)];
        }
        test::writeBytes(dir / "f", text);
        EXPECT_EQ(countListLines(dir / "f"), test::referenceListLineCount(text))
            << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace tarnwick
