/*
 * Checks the list operations on text marks, which are half-open ranges from start to end over a
 * text's UTF-16 units, each with a type and, for links, a target. Queries and edits of the marks
 * alone come first; then come the operations that carry marks through a change of the text, worked
 * out from two texts, guided by a reported edit, or given as a removed or inserted range. Most
 * tests loop over a table under a trace of the case's name, so a failure names its row. Results
 * are mostly compared as whole lists.
 */
#include "features/knowledge_base/domain/document/text_mark_ops.h"

#include <gtest/gtest.h>

namespace {

constexpr auto bold = TextMarkType::bold;
constexpr auto italic = TextMarkType::italic;
constexpr auto link = TextMarkType::link;

// Bold with no target is the default, so a table row spells out only what matters to its case.
TextMark mark(int start, int end, TextMarkType type = bold, std::optional<QString> href = std::nullopt) {
    return {start, end, type, std::move(href)};
}

TEST(TextMarkOpsTest, IsRangeMarked) {
    struct Case {
        const char *name;
        TextMarks marks;
        int start;
        int end;
        bool expected;
        TextMarkType type = bold;
    };
    // A range is marked only when marks of the asked type cover every unit of it: 3-6 and 0-3
    // together cover 0-6 although listed out of order, while 0-3 and 4-6 leave unit 3 bare. An
    // empty range is not marked even inside a mark, and the targets of links are not compared.
    const Case cases[] = {
        {"empty range", {mark(0, 10)}, 2, 2, false},
        {"touching marks cover", {mark(3, 6), mark(0, 3)}, 0, 6, true},
        {"gap between marks", {mark(0, 3), mark(4, 6)}, 0, 6, false},
        {"other type does not count", {mark(0, 6, italic)}, 0, 6, false},
        {"links with different targets cover together",
         {mark(0, 3, link, u"a"_qs), mark(3, 6, link, u"b"_qs)},
         0,
         6,
         true,
         link},
        {"mark ends early", {mark(0, 5)}, 0, 6, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMarkOps::isRangeMarked(c.marks, c.start, c.end, c.type), c.expected);
    }
}

TEST(TextMarkOpsTest, ToggleRemovesFromAFullyMarkedRangeAndAddsOtherwise) {
    // Units 1 to 4 are all bold, so they are cut out of 0-6 and the pieces on both sides stay.
    EXPECT_EQ(TextMarkOps::toggle({mark(0, 6)}, 1, 4, bold), (TextMarks{mark(0, 1), mark(4, 6)}));
    // Bold does not make the range italic, so italic is added beside it. The checks ask for each
    // mark by itself and leave the order of the two open.
    const TextMarks both = TextMarkOps::toggle({mark(0, 5)}, 0, 5, italic);
    EXPECT_EQ(both.size(), 2);
    EXPECT_TRUE(both.contains(mark(0, 5)));
    EXPECT_TRUE(both.contains(mark(0, 5, italic)));
    // An empty range counts as unmarked, yet toggling it must not add an empty mark.
    EXPECT_EQ(TextMarkOps::toggle({mark(0, 6)}, 3, 3, bold), (TextMarks{mark(0, 6)}));
}

TEST(TextMarkOpsTest, ToggleWithATargetReplacesTheLinksInTheRange) {
    // The whole range is linked already, but a toggle with a new target replaces instead of
    // removing. The old link is cut at 2 and 8, and both of its outer pieces keep the old target.
    const TextMarks result = TextMarkOps::toggle({mark(0, 10, link, u"old"_qs)}, 2, 8, link, u"new"_qs);
    EXPECT_EQ(result, (TextMarks{mark(0, 2, link, u"old"_qs), mark(2, 8, link, u"new"_qs),
                                 mark(8, 10, link, u"old"_qs)}));
}

TEST(TextMarkOpsTest, NormalizeMergesSameTypeAndTargetOnly) {
    EXPECT_EQ(TextMarkOps::normalize({mark(0, 4), mark(2, 6), mark(1, 2, italic)}),
              (TextMarks{mark(0, 6), mark(1, 2, italic)}));
    // These links touch at 3 but must stay two, since one merged mark could hold only one of the
    // targets.
    EXPECT_EQ(TextMarkOps::normalize({mark(0, 3, link, u"a"_qs), mark(3, 5, link, u"b"_qs)}).size(), 2);
    // The input need not be sorted: 0-3 and 3-5 touch and join into 0-5, and the empty 4-4
    // disappears.
    EXPECT_EQ(TextMarkOps::normalize({mark(3, 5), mark(0, 3), mark(4, 4)}), (TextMarks{mark(0, 5)}));
}

TEST(TextMarkOpsTest, SliceClampsRebasesAndDropsEmptyMarks) {
    // Cut to the slice 5-10, the mark 2-8 becomes 5-8, which counted from the slice's start is
    // 0-3.
    EXPECT_EQ(TextMarkOps::slice({mark(2, 8)}, 5, 10), (TextMarks{mark(0, 3)}));
    EXPECT_TRUE(TextMarkOps::slice({mark(0, 2)}, 5, 10).isEmpty());
    EXPECT_EQ(TextMarkOps::shift({mark(0, 2)}, 4), (TextMarks{mark(4, 6)}));
}

} // namespace

namespace {

TEST(TextMarkOpsTest, RemapKeepsMarksInPlaceAcrossEdits) {
    struct Case {
        const char *name;
        QString before;
        QString after;
        TextMarks marks;
        TextMarks expected;
    };
    // Only the two texts are known here, so the edit is where they differ. From "hello" to "help"
    // the units "lo" give way to "p": 3-5 and 4-5 both end up as 3-4, while 3-4 covered only the
    // removed "l" and goes. With equal texts the list comes back untouched, even a mark such as
    // 5-9 that lies past the end of "abc".
    const Case cases[] = {
        {"typing at a mark's end stays outside", "abc", "abcd", {mark(0, 3)}, {mark(0, 3)}},
        {"typing at a mark's start stays outside", "abc", "Xabc", {mark(0, 3)}, {mark(1, 4)}},
        {"typing inside enlarges", "abc", "aXbc", {mark(0, 3)}, {mark(0, 4)}},
        {"deleting inside shrinks", "abc", "ac", {mark(0, 3)}, {mark(0, 2)}},
        {"shortening moves the tail", "hello", "help", {mark(3, 5), mark(4, 5)}, {mark(3, 4), mark(3, 4)}},
        {"a mark over only the removed part goes", "hello", "help", {mark(3, 4)}, {}},
        {"replacing everything keeps the mark over the new text", "abc", "x", {mark(0, 3)}, {mark(0, 1)}},
        {"deleting a whole marked range drops it", "abc", "ac", {mark(1, 2)}, {}},
        {"an unchanged text keeps the list as it is", "abc", "abc", {mark(5, 9)}, {mark(5, 9)}},
        {"order and targets are kept",
         "abcdef",
         "abZcdef",
         {mark(4, 6, link, u"https://a.example"_qs), mark(0, 3, italic)},
         {mark(5, 7, link, u"https://a.example"_qs), mark(0, 4, italic)}},
        {"a surrogate pair counts as two units",
         u"a\U0001F600b"_qs,
         u"a\U0001F600xb"_qs,
         {mark(3, 4)},
         {mark(4, 5)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMarkOps::remap(c.before, c.after, c.marks), c.expected);
    }
}

} // namespace

// A field's report of its edit places the edit among equal letters where a diff cannot: a wider
// span is trimmed to where the texts differ, a paragraph end counted after the text is dropped,
// and a report the texts do not bear out gives the diff's answer.
TEST(TextMarkOpsTest, AReportedEditKeepsMarksOnTheirLettersBesideEqualOnes) {
    struct Case {
        const char *name;
        QString before;
        QString after;
        TextMarks marks;
        // The edit as reported: at `from`, `removed` units of the old text gave way to `added`
        // units of the new one.
        int from;
        int removed;
        int added;
        TextMarks expected;
    };
    // The new "l" in "helllo" could stand at 2, 3 or 4; the report says 2, so the mark 2-5 moves
    // whole to 3-6. In the "abbb" row one removed unit at 3 would lie past the old text's three
    // units, so that paragraph end is taken off both counts. In the "abXc" row a unit added at 0
    // does not explain the new text, so the difference found at 2 counts and the mark grows to
    // 0-4.
    const Case cases[] = {
        {"typed before a run of its letter", "hello", "helllo", {mark(2, 5)}, 2, 0, 1, {mark(3, 6)}},
        {"the plain letter before an equal bold one deleted",
         "aab",
         "ab",
         {mark(1, 3)},
         0,
         1,
         0,
         {mark(0, 2)}},
        {"a wider span trimmed to the typed letter", "hello", "hexllo", {mark(2, 5)}, 0, 5, 6, {mark(3, 6)}},
        {"the paragraph end counted after the text", "abb", "abbb", {mark(0, 2)}, 3, 1, 2, {mark(0, 2)}},
        {"a report the texts do not bear out", "abc", "abXc", {mark(0, 3)}, 0, 0, 1, {mark(0, 4)}},
        {"an edit inside the run enlarges it", "aaaa", "aaaaa", {mark(1, 3)}, 2, 0, 1, {mark(1, 4)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMarkOps::remapReported(c.before, c.after, c.marks, c.from, c.removed, c.added),
                  c.expected);
    }
}

TEST(TextMarkOpsTest, RemovingARangeClosesUpTheMarksAfterIt) {
    struct Case {
        const char *name;
        TextMarks marks;
        int from;
        int to;
        TextMarks expected;
    };
    // Taking out 3-5 moves ends behind it back by two and ends within it to 3: the mark 4-7
    // becomes 3-5. A mark on exactly 3-5 would be left empty, so it is dropped.
    const Case cases[] = {
        {"before stays", {mark(0, 2)}, 3, 5, {mark(0, 2)}},
        {"after moves back", {mark(6, 8)}, 3, 5, {mark(4, 6)}},
        {"around shrinks", {mark(1, 8)}, 3, 5, {mark(1, 6)}},
        {"tail cut off", {mark(1, 4)}, 3, 5, {mark(1, 3)}},
        {"head cut off", {mark(4, 7)}, 3, 5, {mark(3, 5)}},
        {"inside goes", {mark(3, 5, italic)}, 3, 5, {}},
        {"empty range changes nothing", {mark(1, 4)}, 2, 2, {mark(1, 4)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMarkOps::removeRange(c.marks, c.from, c.to), c.expected);
    }
}

TEST(TextMarkOpsTest, InsertedTextKeepsExactlyItsOwnMarks) {
    struct Case {
        const char *name;
        TextMarks marks;
        int at;
        // Counted from the start of the inserted piece: its mark 0-3 put in at 2 lands on 2-5.
        TextMarks inserted;
        TextMarks expected;
    };
    // Three units go in at `at`.
    const Case cases[] = {
        {"plain into plain", {}, 2, {}, {}},
        {"bold piece", {mark(0, 1, italic)}, 2, {mark(0, 3)}, {mark(0, 1, italic), mark(2, 5)}},
        {"plain piece splits a mark around it", {mark(0, 6)}, 2, {}, {mark(0, 2), mark(5, 9)}},
        {"a piece of the same format joins it", {mark(0, 6)}, 2, {mark(0, 3)}, {mark(0, 9)}},
        {"marks after move on", {mark(4, 6, italic)}, 2, {}, {mark(7, 9, italic)}},
        {"at a mark's end stays outside", {mark(0, 2)}, 2, {}, {mark(0, 2)}},
        {"a link keeps its target",
         {},
         0,
         {mark(1, 3, TextMarkType::link, u"https://a.example"_qs)},
         {mark(1, 3, TextMarkType::link, u"https://a.example"_qs)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike text typed inside a mark in remap, a piece put in here does not take on the mark
        // around it. Three plain units at 2 split 0-6 into 0-2 and 5-9; if the piece is bold
        // itself, its 2-5 fills the gap and the three touching marks join into 0-9.
        EXPECT_EQ(TextMarkOps::insertRange(c.marks, c.at, 3, c.inserted), c.expected);
    }
}
