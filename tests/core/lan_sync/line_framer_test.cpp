/*
 * Checks that a byte stream yields the same lines however it is cut into reads. One helper replays
 * the stream through a fresh framer and hands back the joined lines and the size of the unfinished
 * rest; the test compares these for several patterns of read sizes.
 */
#include "core/lan_sync/line_framer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds `stream` in reads of the given sizes, cycling through them, and answers the lines.
std::vector<QByteArray> linesOf(const QByteArray &stream, const std::vector<qsizetype> &readSizes,
                                qsizetype *unfinished = nullptr) {
    LineFramer framer;
    std::vector<LineFramer::Line> lines;
    size_t next = 0;
    // The sizes must be non-empty and not all zero, or the loop could not advance.
    for (qsizetype at = 0; at < stream.size(); next = (next + 1) % readSizes.size()) {
        // mid() stops at the end of the stream, so the last read may be shorter than asked; the
        // position therefore moves by what was read.
        const QByteArray read = stream.mid(at, readSizes[next]);
        framer.append(read, lines);
        at += read.size();
    }
    if (unfinished) *unfinished = framer.unfinishedSize();
    std::vector<QByteArray> out;
    for (const auto &line : lines) {
        EXPECT_EQ(line.size(), line.joined().size());
        out.push_back(line.joined());
    }
    return out;
}

TEST(LineFramerTest, FindsEveryLineWhateverTheReads) {
    // Longer than the largest fixed read, twice the threshold, so this line spans several reads
    // unless the whole stream comes at once.
    const QByteArray big(3 * LineFramer::kShareThreshold + 17, 'b');
    const QByteArray stream =
        "one\n\ntwo\r\n" + big + "\n" + QByteArray(LineFramer::kShareThreshold, 's') + "\nx\n" + big + "tail";
    const std::vector<QByteArray> expected{
        "one", "", "two\r", big, QByteArray(LineFramer::kShareThreshold, 's'), "x"};
    // Single bytes, reads around the size where slices stop being copied, and a mix of both.
    const std::vector<std::vector<qsizetype>> reads{
        {1},
        {LineFramer::kShareThreshold - 1},
        {LineFramer::kShareThreshold},
        {LineFramer::kShareThreshold + 1},
        {3, LineFramer::kShareThreshold * 2, 1, 700},
        {stream.size()},
    };
    for (const auto &sizes : reads) {
        SCOPED_TRACE(::testing::Message() << "first read " << sizes.front());
        qsizetype unfinished = 0;
        EXPECT_EQ(linesOf(stream, sizes, &unfinished), expected);
        // No newline follows the second big run, so it and the four bytes of "tail" stay
        // unfinished.
        EXPECT_EQ(unfinished, big.size() + 4);
    }
}

} // namespace
